#pragma once
#include "core/script/Script.h"
#include "core/object/NativeMembers.h"

// The class model: every struct, function, state and class is an object.

// Tag of the constructors that declare fields from native code.
enum class ECppProperty
{
	Native
};

// Something that is a member of a struct.
class UField : public UObject
{
	DECLARE_CLASS(UField, UObject, UObject)
public:
	UField* Super = nullptr;
	UField* Next = nullptr;

	UField() {}
	explicit UField(UField* InSuper) : Super(InSuper),
									   Next(nullptr) {}
	UField(const TCHAR* InName, const TCHAR* InPackage, DWORD InFlags) : UObject(InName, InPackage, InFlags),
																		 Super(nullptr),
																		 Next(nullptr) {}

	void PostLoad() override;
	void Serialize(FArchive& Ar) override;
	void CompleteRegistration() override;

	virtual void AddNativeProperty(UProperty* Property) { (void)Property; } // 23
	virtual UBOOL MergesBoolBits() { return 1; }                            // 24
	virtual void Bind() {}                                                  // 25
	virtual UClass* GetOwnerClass();                                        // 26
	virtual INT GetDataSize() { return 0; }                                 // 27
};

// A record type: an ordered chain of child fields, a layout and bytecode.
class UStruct : public UField
{
	DECLARE_CLASS(UStruct, UField, UObject)
public:
	UField* FirstChild = nullptr;
	INT DataSize = 0;
	BYTE* Script = nullptr;
	INT ScriptSize = 0;
	DWORD AlignFlags = 0;
	UProperty* RefList = nullptr;
	UProperty* PropertyList = nullptr;
	UProperty* ConfigList = nullptr;
	UProperty* ConstructList = nullptr;
	UStruct* FunctionHashNext = nullptr;
	// Host alignment of a value of the struct, found by Link.
	INT HostAlignment = 4;
	// No struct's data is larger: the whole user memory is smaller.
	static constexpr INT MAX_STRUCT_DATA_SIZE = 0x01000000;

	enum
	{
		ALIGN_16 = 0x4,
		ALIGN_Tested = 0x8
	};

	UStruct() {}
	// Declares a struct from native code.
	explicit UStruct(UStruct* InSuper);
	UStruct(const TCHAR* InName, const TCHAR* InPackage, DWORD InFlags, INT InDataSize)
		: UField(InName, InPackage, InFlags),
		  DataSize(InDataSize) {}
	~UStruct() override;

	void PostLoad() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void CompleteRegistration() override;
	void AddNativeProperty(UProperty* Property) override;
	INT GetDataSize() override { return DataSize; }

	virtual UStruct* GetInheritanceParent() { return (UStruct*)Super; }                      // 28
	virtual void Link(FArchive& Ar, UBOOL Relayout);                                         // 29
	virtual void SerializeUntagged(FArchive& Ar, BYTE* Data);                                // 30
	virtual void SerializeTaggedProperties(FArchive& Ar, BYTE* Data, UClass* DefaultsClass); // 31
	virtual void ClearDeadReferences(BYTE* Data);                                            // 32
	// Streams the token at Position with its operands, advances Position
	// past them and returns the token.
	virtual BYTE SerializeScriptToken(INT& Position, FArchive& Ar); // 33
	virtual FString GetNativeName();                                // 34

	static bool IsAligned16(UStruct* Struct);
	UStruct* GetSuperStruct() const { return (UStruct*)Super; }
	// Ends the child chain before Unplaced, a field the layout did not
	// place: a field of another struct (a damaged chain, which sets the
	// archive's error) or a property the layout refused.
	void EndChildChain(UField* Unplaced, FArchive& Ar);
	bool IsChildOf(const UStruct* SomeBase) const;
};

// A script or native function; its properties are its parameters and locals.
class UFunction : public UStruct
{
	DECLARE_CLASS(UFunction, UStruct, UState)
public:
	DWORD FunctionFlags = 0;
	_WORD NativeIndex = 0;
	_WORD ReplicationOffset = 0;
	BYTE OperatorPrecedence = 0;
	BYTE ParamCount = 0;
	_WORD ParamsSize = 0;
	_WORD ReturnValueOffset = 0xFFFF;
	FNative NativeEntry = nullptr;

	UFunction() {}
	explicit UFunction(UFunction* InSuper) : UStruct(InSuper) {}
	~UFunction() override {}

	void PostLoad() override;
	void Serialize(FArchive& Ar) override;
	UBOOL MergesBoolBits() override { return 0; }
	void Bind() override;
	UStruct* GetInheritanceParent() override { return nullptr; }

	UProperty* GetReturnProperty();
};

// A script state: functions that override the class's, labels, event masks.
class UState : public UStruct
{
	DECLARE_CLASS(UState, UStruct, UObject)
public:
	static constexpr INT HASH_COUNT = 128;

	QWORD ProbeEventMask = 0;
	QWORD IgnoredEventMask = 0;
	DWORD StateFlags = 0;
	_WORD LabelTableOffset = 0;
	UStruct** FunctionHash = nullptr;

	UState() {}
	explicit UState(UState* InSuper) : UStruct(InSuper) {}
	UState(const TCHAR* InName, const TCHAR* InPackage, DWORD InFlags, INT InDataSize)
		: UStruct(InName, InPackage, InFlags, InDataSize) {}
	~UState() override;

	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void Link(FArchive& Ar, UBOOL Relayout) override;
	UFunction* FindHashedFunction(FName InName) const;
};

// One replicated element of a class.
struct FRepRecord
{
	UProperty* Property;
	INT Index;
};

// What a saved game does with the objects of a class: the level restores
// some from the map itself, so the saver leaves them out.
enum ESavedGameRule : BYTE
{
	SAVEDGAME_Inherit = 0, // the superclass's rule (saved when none has one)
	SAVEDGAME_Skip = 1,    // never in a saved game
	SAVEDGAME_Keep = 2,    // saved, although a superclass is skipped
};

// A class: the default state plus class flags, default data and
// constructors.
class UClass : public UState
{
	DECLARE_CLASS(UClass, UState, UPackage)
public:
	DWORD ClassFlags = 0;
	INT UniqueNameCounter = 0;
	UClass* Within = nullptr;
	FName ConfigName;
	TArray<FRepRecord> ReplicatedProperties;
	TArray<UField*> NetMembers;
	BYTE* Defaults = nullptr;
	INT DefaultsSize = 0;
	// Kept, like NativeMembers, when a package load rebuilds the class
	// object: a native class goes on building its objects natively.
	FInPlaceConstructor InPlaceConstructor;
	FStaticConstructor StaticConstructor = nullptr;
	_WORD ExtraWordA = 0;
	_WORD ExtraWordB = 0;
	// The configuration name until the class object registers.
	const TCHAR* PendingConfigName = nullptr;
	// How a saved game treats objects of this class and of its subclasses
	// (ESavedGameRule). Set by the registration of the subsystem that owns
	// the class, never read from a package; the nearest class up the chain
	// that has a rule decides. Kept, like NativeMembers, when a package
	// load rebuilds the class object.
	BYTE SavedGameRule;
	// 1 once LayoutHolds has passed for the class's present layout: set
	// when its objects are first made or its data is read, cleared when
	// it is laid out again.
	BYTE LayoutChecked = 0;
	// The super class's data size the check was made against: a super
	// class rebuilt with another size makes the check stale.
	INT LayoutCheckedSuperSize = 0;
	// The members of the native class that its script part sees; a class
	// with a list is laid out by it when its script part links (kept when a
	// package load rebuilds the class object: the constructor leaves it
	// as the object's memory holds it).
	const FNativeMemberList* NativeMembers;
	// Whether a level may keep a cache of the class's actors for walks over
	// them; cleared for good by a level once a cache grows too long. Set by
	// registration and by the allocation of a class object, which keeps it
	// when a package load rebuilds the class object (the constructor leaves
	// it alone).
	DWORD bCacheActors;

	UClass();
	// The class-object constructor of native registration.
	UClass(INT InstanceSize, DWORD InClassFlags, const TCHAR* InNameText, const TCHAR* InPackageText,
		const TCHAR* InConfigText, DWORD InObjectFlags, FInPlaceConstructor InPlace, FStaticConstructor InStatic);
	~UClass() override;

	void PostLoad() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void CompleteRegistration() override;
	void Bind() override;
	void Link(FArchive& Ar, UBOOL Relayout) override;
	FString GetNativeName() override;

	UClass* GetSuperClass() const { return (UClass*)Super; }
	// The nearest rule up the chain from this class (SAVEDGAME_Inherit when
	// none has one).
	ESavedGameRule GetSavedGameRule() const;
	UObject* GetDefaultObject() const { return (UObject*)Defaults; }
	bool IsChildOf(const UClass* SomeBase) const { return UStruct::IsChildOf(SomeBase); }
	// Whether the class's data size holds an object: the header, the super
	// class's data, and each of its own properties (which lie after the
	// super class's data). A class read from a damaged file can fail this;
	// no object or default data is ever made from such a class.
	bool LayoutHolds();
	// LayoutHolds, once for each layout the class gets.
	bool LayoutHoldsChecked()
	{
		const INT SuperSize = GetSuperClass() ? GetSuperClass()->GetDataSize() : 0;
		if (!LayoutChecked || LayoutCheckedSuperSize != SuperSize)
		{
			LayoutChecked = LayoutHolds() ? 1 : 0;
			LayoutCheckedSuperSize = SuperSize;
		}
		return LayoutChecked != 0;
	}
};

// A named script constant kept as text.
class UConst : public UField
{
	DECLARE_CLASS(UConst, UField, UStruct)
public:
	FString Value;

	UConst() {}
	UConst(UConst* InSuper, const TCHAR* InValue) : UField(InSuper),
													Value(InValue) {}
	~UConst() override {}
	void Serialize(FArchive& Ar) override;
};

// The property iterator: a struct's own properties, then those of each
// inheritance parent, recognised by CF_IsProperty on the field's class.
class FFieldIterator
{
public:
	explicit FFieldIterator(UStruct* InStruct, INT InLevels = 0);
	explicit operator bool() const { return Field != nullptr; }
	void operator++()
	{
		Field = Field->Next;
		Settle();
	}
	UProperty* operator*() const { return (UProperty*)Field; }
	UProperty* operator->() const { return (UProperty*)Field; }
	UStruct* GetStruct() const { return Struct; }

private:
	void Settle();
	UStruct* Struct;
	UField* Field;
	INT LevelsLeft;
};

// The field of a struct (or its parents) of class T whose name text equals
// the given text without case.
UField* FindFieldOfClass(UStruct* Struct, UClass* FieldClass, const TCHAR* NameText);
template<class T> T* FindField(UStruct* Struct, const TCHAR* NameText)
{
	return (T*)FindFieldOfClass(Struct, T::GetClassObject(), NameText);
}
