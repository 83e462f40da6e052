/*
 * Describes values that live as raw bytes inside a struct, class or function, with one UProperty
 * subclass for each kind of value. A property carries the offset, element size and element count,
 * and callers pass its methods the address of the value to compare, copy, convert to text or
 * serialize. Array, map and struct kinds hold no layout of their own contents but point to inner
 * properties or to a struct type. Properties come either from an archive through Serialize or from
 * native code through the ECppProperty constructors, which the two templates at the end wrap.
 */
#pragma once
#include "core/object/Class.h"

class UEnum;
class UPackageMap;

// Flags of the text forms of property values, passed down every export and
// import.
enum ETextFlags : DWORD
{
	TF_Localized = 0x1,      // booleans in the current language's words
	TF_Delimited = 0x2,      // inside a longer text: names and strings quoted
	TF_WarnReferences = 0x4, // unresolved or mistyped object references are reported
};

// Reads one token of a property text into Buffer (always terminated): a
// quoted string with its escapes ("\\" and "\" with two hexadecimal
// digits), a run of letters, digits, "_" and "-" (and "." when AllowDots is
// set), or any other single character, which is not consumed. Answers the
// position after the token, or null when it did not fit or a quoted string
// was not closed.
const TCHAR* ReadToken(const TCHAR* Text, TCHAR* Buffer, INT BufferSize, UBOOL AllowDots);

// An object-reference import that finds no object asks the core host to
// load it (core/base/CoreHost.h).

// A script delegate: the object and the function's name.
struct FScriptDelegate
{
	UObject* Object = nullptr;
	FName FunctionName;
	friend FArchive& operator<<(FArchive& Ar, FScriptDelegate& D);
};

// One named value slot of a struct, class or function. Every operation on a
// value goes through the property's kind.
class UProperty : public UField
{
	DECLARE_CLASS(UProperty, UField, UObject)
public:
	// Elements lie one after another, so element i starts at Offset + i * ElementBytes. A single
	// value is simply a count of 1, which lets callers run the same loop for both.
	_WORD ArrayCount = 1;
	// Size of one element, not of the whole value. Network loading of a struct compares the struct
	// type's data size with this before writing, so a stale value here makes that check
	// meaningless. Being a _WORD, it cannot hold more than 65535.
	_WORD ElementBytes = 0;
	DWORD PropFlags = 0;
	_WORD ReplicationOffset = 0;
	_WORD ReplicationIndex = 0;
	// Distance in bytes from the start of the containing data. NetSerializeItem expects this to be
	// added already: the struct kind passes Value + Offset + i * ElementBytes, never the
	// container's own address.
	INT Offset = 0;
	// The Next pointers chain properties to one another without separate list nodes, so a property
	// has one successor in each chain and cannot stand in two lists of the same sort.
	UProperty* NextLinked = nullptr;
	UProperty* NextConfig = nullptr;
	UProperty* NextConstructed = nullptr;
	UProperty* NextReference = nullptr;
	UProperty* ReplicationOwner = nullptr;

	// Leaves a count of 1 and zero for size, offset and flags, so a property built this way
	// describes no usable value until those are filled in.
	UProperty() {}
	// Declares a property from native code in its outer (a struct or class,
	// or an array property for its element).
	UProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags);
	~UProperty() override {}

	void Serialize(FArchive& Ar) override;

	// Does nothing, which suits kinds whose values hold no object references. Kinds that hold one,
	// or may contain elements that do, override it.
	virtual void ClearDeadReferences(BYTE* Data) { (void)Data; } // 1
	// The base places nothing: Offset and ElementBytes stay as they were. A new kind that forgets
	// to override this keeps an ElementBytes of 0, and GetSize then answers 0 as well.
	virtual void Link(FArchive& Ar, UProperty* Previous)
	{
		(void)Ar;
		(void)Previous;
	} // 2
	// Calls any two values equal. A kind that kept this answer would look unchanged from its
	// default to every caller that skips identical values.
	virtual UBOOL IsIdentical(const void* A, const void* B)
	{
		(void)A;
		(void)B;
		return 1;
	} // 3
	// Declaration text for generated native headers.
	virtual void ExportNativeDeclaration(FString& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEventParm, UBOOL IsStructMember); // 4
	virtual void ExportNativeType(FString& Out, UBOOL PlainForm)
	{
		(void)PlainForm;
		// Clears whatever the caller's string held, so text from an earlier property cannot be
		// taken for this one's type.
		Out = "";
	} // 5
	// The base moves no data. Kinds that do not override NetSerializeItem reach their own version
	// of this from the network path, which passes 0 as MaxReadBytes.
	virtual void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes)
	{
		(void)Ar;
		(void)Data;
		(void)MaxReadBytes;
	}                                                                           // 6
	// Handles one element; the caller loops over ArrayCount. The base ignores Map, forwards to
	// SerializeItem and answers 1, which is how integers, floats, names, strings and delegates
	// travel. Object references pass on the package map's own answer instead.
	virtual UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data); // 7
	// Text forms: one element as text into Out (replacing what it held);
	// a text read into one element, answering the position after the value
	// or null; element Index of the value at Base, unless it is identical to
	// the default's (or zero when DefaultBase is null).
	virtual void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags);             // 8
	virtual const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags);                               // 9
	virtual UBOOL ExportText(INT Index, FString& Out, const BYTE* Base, const BYTE* DefaultBase, DWORD TextFlags); // 10
	virtual void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject);                               // 11
	// Some kinds override just one of the two copy methods: bool, string, fixed array and struct
	// replace the single-value copy, dynamic array and delegate this one. A change to either base
	// version therefore reaches those kinds through the half they inherit.
	virtual void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject);                             // 12
	// Nothing to release for plain values such as numbers, names and references. Kinds that own
	// storage, or may contain elements that do, override it.
	virtual void DestroyValue(void* Data) { (void)Data; }                                                          // 13
	virtual UBOOL IsPersistent();                                                                                  // 14
	virtual BYTE GetTypeId();                                                                                      // 15
	// Alignment of a value in host memory.
	virtual INT GetHostAlignment() { return 4; }

	// The free position of the outer struct, where Link places the value.
	INT FreePosition();
	// Bytes of the whole value: 3 elements of 12 bytes give 36. It is 0 while ElementBytes is
	// unset.
	INT GetSize() const { return (INT)ArrayCount * ElementBytes; }
	// One shared bit is enough: flags 0x5 tested with 0x6 answer true through 0x4. Testing with 0
	// is always false.
	bool HasAnyFlags(DWORD F) const { return (PropFlags & F) != 0; }
};

class UByteProperty : public UProperty
{
	DECLARE_CLASS(UByteProperty, UProperty, UObject)
public:
	// Null for a plain number, which takes 8 bits on the network. With an enum the width is
	// CeilLogTwo of its name count: 5 names need 3 bits, and a single name needs none, so the
	// receiver keeps its byte. Both ends must therefore agree on the number of names, or the bits
	// after this value are misread.
	UEnum* EnumType = nullptr;
	UByteProperty() {}
	UByteProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags, UEnum* InEnum = nullptr)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags),
		  EnumType(InEnum) {}
	void Serialize(FArchive& Ar) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
	// A byte can sit at any address, so neighbouring byte values need no padding between them.
	INT GetHostAlignment() override { return 1; }
};

class UIntProperty : public UProperty
{
	DECLARE_CLASS(UIntProperty, UProperty, UObject)
public:
	UIntProperty() {}
	UIntProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags) {}
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
};

// A value is one bit of a DWORD that other booleans may share. Reads mask the word with ValueBit,
// and writes must leave the remaining bits as they are.
class UBoolProperty : public UProperty
{
	DECLARE_CLASS(UBoolProperty, UProperty, UObject)
public:
	// A mask, not a bit number. With a mask of 4 and a word of 0x9 the value is false; setting it
	// gives 0xD, and clearing it again gives back 0x9. While the mask is 0 the value reads as
	// false and writes change nothing.
	DWORD ValueBit = 0;
	UBoolProperty() {}
	UBoolProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags),
		  ValueBit(1) {}
	void Serialize(FArchive& Ar) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeDeclaration(FString& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEventParm, UBOOL IsStructMember) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	// Sends a single bit. On loading it sets or clears ValueBit inside the existing word, so the
	// word must already hold valid neighbours.
	UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
};

// A lone float goes over the network through SerializeItem. Rounding to whole units happens only
// in the struct kind's special encodings.
class UFloatProperty : public UProperty
{
	DECLARE_CLASS(UFloatProperty, UProperty, UObject)
public:
	UFloatProperty() {}
	UFloatProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags) {}
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
};

class UObjectProperty : public UProperty
{
	DECLARE_CLASS(UObjectProperty, UProperty, UObject)
public:
	// Class that a reference must belong to. Network loading through a package map sets a
	// reference of another class to null, because native code reads the pointer as this type
	// without checking. A null ObjectClass turns that test off.
	UClass* ObjectClass = nullptr;
	UObjectProperty() {}
	UObjectProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags, UClass* InClass)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags),
		  ObjectClass(InClass) {}
	void Serialize(FArchive& Ar) override;
	void ClearDeadReferences(BYTE* Data) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	// Without a package map the reference goes through SerializeItem. With one, the map's answer
	// is returned even when the class test has then emptied the reference.
	UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
	// The value is a pointer, which takes 8-byte alignment on a 64-bit host; the base answer of 4
	// could place it across that boundary.
	INT GetHostAlignment() override { return 8; }
};

class UClassProperty : public UObjectProperty
{
	DECLARE_CLASS(UClassProperty, UObjectProperty, UObject)
public:
	// Separate from ObjectClass, which the native constructor sets to the class of class objects.
	// Inherited code that reads ObjectClass learns only that the value is a class, not which base
	// it has.
	UClass* BaseClass = nullptr;
	UClassProperty() {}
	UClassProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags, UClass* InBase)
		: UObjectProperty(ECppProperty::Native, InOffset, Category, InFlags, UClass::GetClassObject()),
		  BaseClass(InBase) {}
	void Serialize(FArchive& Ar) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	BYTE GetTypeId() override { return 5; }
};

class UNameProperty : public UProperty
{
	DECLARE_CLASS(UNameProperty, UProperty, UObject)
public:
	UNameProperty() {}
	UNameProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags) {}
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
};

class UStrProperty : public UProperty
{
	DECLARE_CLASS(UStrProperty, UProperty, UObject)
public:
	UStrProperty() {}
	UStrProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags) {}
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeDeclaration(FString& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEventParm, UBOOL IsStructMember) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	// A string owns memory beyond its own bytes, so the value has to pass through here before its
	// storage is dropped.
	void DestroyValue(void* Data) override;
	INT GetHostAlignment() override { return 8; }
};

class UFixedArrayProperty : public UProperty
{
	DECLARE_CLASS(UFixedArrayProperty, UProperty, UObject)
public:
	UProperty* ElementProperty = nullptr;
	// Number of elements inside one value. It is distinct from the inherited ArrayCount, which
	// repeats the whole value.
	INT ElementCount = 0;
	UFixedArrayProperty() {}
	void Serialize(FArchive& Ar) override;
	void ClearDeadReferences(BYTE* Data) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	// Writes and reads no bits and reports success, so sender and receiver stay in step and the
	// receiver's array is left as it was.
	UBOOL NetSerializeItem(FArchive&, UPackageMap*, void*) override { return 1; }
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void DestroyValue(void* Data) override;
	// The elements decide the alignment. The null test covers a property whose element is not set
	// yet, which then gets the base's 4.
	INT GetHostAlignment() override { return ElementProperty ? ElementProperty->GetHostAlignment() : 4; }
};

class UArrayProperty : public UProperty
{
	DECLARE_CLASS(UArrayProperty, UProperty, UObject)
public:
	// Describes one element, whose storage lies outside the array value itself. It stays null
	// until Serialize, AddNativeProperty or DeclareNativeArray sets it.
	UProperty* ElementProperty = nullptr;
	UArrayProperty() {}
	// The element property is made by the caller, named after its kind with
	// a 0 behind ("StrProperty0"), with this property as its outer.
	UArrayProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags) {}
	void Serialize(FArchive& Ar) override;
	// Takes the place of adding to a field list: an array has a single element property, so a
	// second call replaces the first.
	void AddNativeProperty(UProperty* Property) override { ElementProperty = Property; }
	void ClearDeadReferences(BYTE* Data) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	UBOOL NetSerializeItem(FArchive&, UPackageMap*, void*) override { return 1; }
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void DestroyValue(void* Data) override;
	INT GetHostAlignment() override { return 8; }
};

class UMapProperty : public UProperty
{
	DECLARE_CLASS(UMapProperty, UProperty, UObject)
public:
	UProperty* KeyProperty = nullptr;
	UProperty* ValueProperty = nullptr;
	UMapProperty() {}
	void Serialize(FArchive& Ar) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	// Any two maps count as equal, so a comparison never reveals a changed map.
	UBOOL IsIdentical(const void*, const void*) override { return 1; }
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	// Consumes and produces no bytes, so data that follows a map in the archive begins exactly
	// where the map would have been.
	void SerializeItem(FArchive&, void*, INT) override {}
	UBOOL NetSerializeItem(FArchive&, UPackageMap*, void*) override { return 1; }
	// The destination keeps its own contents. A plain byte copy would instead leave two maps
	// pointing at the same storage.
	void CopySingleValue(void*, const void*, UObject*) override {}
	void CopyCompleteValue(void*, const void*, UObject*) override {}
	INT GetHostAlignment() override { return 8; }
};

class UStructProperty : public UProperty
{
	DECLARE_CLASS(UStructProperty, UProperty, UObject)
public:
	// Its name selects the network encoding: "Vector", "Rotator", "Plane" and "CompressedPosition"
	// have fixed forms, so renaming such a struct changes what is sent. A null type sends nothing.
	UStruct* StructType = nullptr;
	UStructProperty() {}
	UStructProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags, UStruct* InStruct)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags),
		  StructType(InStruct) {}
	void Serialize(FArchive& Ar) override;
	void ClearDeadReferences(BYTE* Data) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	// Loading first marks the archive as failed if the struct is larger than ElementBytes. A
	// "Vector" is rounded and sent with a shared width: (100.4, -3, 7) becomes 100, -3, 7, needs 7
	// bits for 100, and goes out with 128 added as 228, 125, 135, each below 256. A "Rotator"
	// keeps only the high byte of each component's low 16 bits, so 0x40FF arrives as 0x4000.
	// Structs without a fixed form send just the fields the package map knows, in field order, so
	// both ends need matching maps.
	UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) override;
	// Field order also matters to "CompressedPosition": its first "Vector" goes out before the
	// "Rotator" and its second one after, found by position rather than by name. Swapping the two
	// vector fields on one end exchanges their values.
	void CopySingleValue(void* Dest, const void* Src, UObject* SuperObject) override;
	void DestroyValue(void* Data) override;
	INT GetHostAlignment() override;
};

class UDelegateProperty : public UProperty
{
	DECLARE_CLASS(UDelegateProperty, UProperty, UObject)
public:
	UFunction* SignatureFunction = nullptr;
	UDelegateProperty() {}
	UDelegateProperty(ECppProperty, INT InOffset, const TCHAR* Category, DWORD InFlags, UFunction* InSignature)
		: UProperty(ECppProperty::Native, InOffset, Category, InFlags),
		  SignatureFunction(InSignature) {}
	void Serialize(FArchive& Ar) override;
	void ClearDeadReferences(BYTE* Data) override;
	void Link(FArchive& Ar, UProperty* Previous) override;
	UBOOL IsIdentical(const void* A, const void* B) override;
	void ExportNativeType(FString& Out, UBOOL PlainForm) override;
	void ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags) override;
	const TCHAR* ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags) override;
	void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) override;
	void CopyCompleteValue(void* Dest, const void* Src, UObject* SuperObject) override;
	// An FScriptDelegate begins with an object pointer, which sets the alignment.
	INT GetHostAlignment() override { return 8; }
};

// Declares a native property of kind T in a class or struct: the object is
// made with the owner as outer and the given name, then built by the
// native-declaration constructor, which adds it to the owner's fields.
template<class T, class... A> T* DeclareNativeProperty(UObject* Owner, const TCHAR* Name, INT InOffset, DWORD InFlags, A... Extra)
{
	// The object must have its outer and name before the constructor runs, because the constructor
	// adds the property to that outer. Reversing the two steps would leave it no owner to join.
	T* Property = (T*)UObject::AllocateObject(T::GetClassObject(), Owner, FName(Name), OF_Importable, nullptr, GlobalError);
	// Builds in place in the allocated memory. Extra has to match the tail of T's constructor:
	// nothing for an integer, a class for an object reference, a struct type for a struct. When
	// allocation gives null, the constructor is skipped and the caller receives null.
	if (Property)
		new (Property) T(ECppProperty::Native, InOffset, "", InFlags, Extra...);
	return Property;
}
// Declares a native dynamic array with its element property of kind E.
template<class E> UArrayProperty* DeclareNativeArray(UObject* Owner, const TCHAR* Name, INT InOffset, DWORD InFlags)
{
	UArrayProperty* Array = DeclareNativeProperty<UArrayProperty>(Owner, Name, InOffset, InFlags);
	if (Array)
	{
		// For a string element this gives "StrProperty0". The array is the outer, so elements of
		// different arrays can share that name.
		FString ElementName = FString(E::GetClassObject()->GetName()) + "0";
		E* Element = (E*)UObject::AllocateObject(E::GetClassObject(), Array, FName(*ElementName), OF_Importable, nullptr, GlobalError);
		if (Element)
		{
			// The default constructor neither takes an offset nor joins the outer, which is why
			// the next line stores the element by hand. Kind-specific fields stay empty too: an
			// array of object references starts with a null ObjectClass that the caller has to
			// fill in.
			new (Element) E();
			Array->ElementProperty = Element;
		}
	}
	// Non-null means the array property exists; its ElementProperty is still null if allocating
	// the element gave nothing.
	return Array;
}
