#pragma once
#include "platform/ImageSection.h"
#include "core/containers/Map.h"
#include "core/containers/Name.h"
#include "core/object/ObjectFlags.h"
#include "core/base/OutputDevice.h"
#include "core/containers/String.h"

#include <new>
#include <type_traits>

class UClass;
class UField;
class UStruct;
class UFunction;
class UState;
class UPackage;
class UProperty;
class ULinkerLoad;
class UPackageMap;
struct FGuid;
struct FFrame;
struct FStateFrame;
struct FScriptDelegate;

// Declares a script native of a class: a static routine called on an
// object with the running frame and a result buffer (FNative, core/script/Script.h).
#define DECLARE_NATIVE(Name) static DWORD Name(UObject* Context, FFrame& Stack, void* Result);

// An outer argument meaning "in any package" (all bits set).
#define ANY_PACKAGE ((UObject*)(intptr_t)-1)

// In-place constructor and static constructor of a class.
typedef void (*FInPlaceConstructor)(void* Memory);
typedef void (*FStaticConstructor)(UObject* Defaults);

// Runs a native class's default constructor on memory that object creation
// has already filled (header and property values): the header and the
// values of the class's properties survive the construction; every other
// member gets what the C++ constructor gives it.
void InPlaceConstructObject(void* Memory, void (*Construct)(void*));

// Every native class declares itself with DECLARE_CLASS and defines its
// registration with IMPLEMENT_CLASS. GetClassObject creates the class object
// on first use: RegisterStaticClass builds it, InitStaticClass links it to
// its base, its within-class and UClass.
#define DECLARE_CLASS(TClass, TSuperClass, TWithinClass) \
public: \
	typedef TSuperClass SuperType; \
	typedef TWithinClass WithinClass; \
	static UClass* PrivateStaticClass; \
	static UClass* GetClassObject() \
	{ \
		if (!PrivateStaticClass) \
		{ \
			PrivateStaticClass = RegisterStaticClass(); \
			InitStaticClass(); \
		} \
		return PrivateStaticClass; \
	} \
	static UClass* RegisterStaticClass(); \
	static void InitStaticClass(); \
	static void ConstructInPlace(void* Memory);

// TNameText is the class name without its native prefix; TFlags the class
// flags given at registration; TConfig "System" or "User".
#define IMPLEMENT_CLASS_FULL(TClass, TPackage, TNameText, TFlags, TConfig, TStaticCtor) \
	ENGINE_IMAGE_DATA UClass* TClass::PrivateStaticClass = nullptr; \
	UClass* TClass::RegisterStaticClass() \
	{ \
		return RegisterNativeClass(sizeof(TClass), TFlags, TNameText, TPackage, TConfig, &TClass::ConstructInPlace, TStaticCtor, &PrivateStaticClass); \
	} \
	void TClass::InitStaticClass() \
	{ \
		LinkNativeClass(PrivateStaticClass, \
			std::is_same_v<TClass, TClass::SuperType> ? nullptr : TClass::SuperType::GetClassObject(), \
			TClass::WithinClass::GetClassObject()); \
	} \
	void TClass::ConstructInPlace(void* Memory) \
	{ \
		if (Memory) \
			InPlaceConstructObject(Memory, [](void* M) { new (M) TClass(); }); \
	}

#define IMPLEMENT_CLASS(TClass, TPackage, TNameText, TFlags) \
	IMPLEMENT_CLASS_FULL(TClass, TPackage, TNameText, TFlags, "System", &UObject::StaticConstructor)

// Registration helpers behind the macros.
UClass* RegisterNativeClass(INT InstanceSize, DWORD ClassFlags, const TCHAR* NameText, const TCHAR* PackageText,
	const TCHAR* ConfigText, FInPlaceConstructor InPlace, FStaticConstructor StaticCtor, UClass** Slot);
// Forgets every native class object (their memory goes with the engine
// heap): the next use of a class builds its class object again.
void ForgetNativeClasses();
void LinkNativeClass(UClass* Class, UClass* SuperClass, UClass* WithinClass);

// The base of every engine object: a fixed header followed by the property
// values its class describes. Before the object system starts, native
// objects (class objects above all) keep their package and name as text
// and wait on the pending-registration list.
class UObject
{
	DECLARE_CLASS(UObject, UObject, UObject)
public:
	// Header.
	INT Index;
	INT LoaderIndex;
	union
	{
		UObject* HashNext;
		UObject* PendingNext; // before registration
	};
	FStateFrame* StateFrame;
	union
	{
		ULinkerLoad* Loader;
		const TCHAR* PendingName; // before registration
	};
	union
	{
		UObject* Outer;
		const TCHAR* PendingPackage; // before registration
	};
	DWORD Flags;
	union
	{
		FName Name; // left alone by in-place construction
	};
	UClass* Class;

	// The constructor of objects built by native code before the object
	// system runs: package and name as text, on the pending list.
	UObject(const TCHAR* InName, const TCHAR* InPackage, DWORD InFlags);
	// In-place construction: the header stays as object creation set it.
	UObject() {}

	static void StaticConstructor(UObject* Defaults);

	// Virtual operations in the engine's slot order.
	virtual ~UObject(); // 1
	// Script calls (core/script/ScriptCalls.cpp). An event from native
	// code: the parameter block holds the parameters in the function's
	// layout, and gets back the out parameters and the return value.
	virtual void CallEvent(UFunction* Function, void* Parms); // 2
	// Calls the delegate's function on its object, else the default
	// function on this object, as an event.
	virtual void CallDelegate(FName DefaultName, FScriptDelegate* Delegate, void* Parms); // 3
	virtual void RunStateCode(FLOAT DeltaSeconds);                                        // 4
	// A call from bytecode: the arguments follow in the calling frame's code.
	virtual DWORD CallScriptFunction(FFrame& Stack, void* Result, UFunction* Function); // 5
	virtual UBOOL IsExtendedSkeletalMesh() { return 0; }                                // 6
	virtual UBOOL IsExtendedSkeletalMeshInstance() { return 0; }                        // 7
	virtual UBOOL CallRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack);  // 8
	virtual void Modify() {}                                                            // 9
	virtual void PostLoad();                                                            // 10
	virtual void Destroy();                                                             // 11
	virtual void Serialize(FArchive& Ar);                                               // 12
	virtual UBOOL IsPendingDelete() { return 0; }                                       // 13
	// States (core/script/ScriptStates.cpp): 1 now in the state, 0 in no
	// state (or no state frame), 2 the change was cut short by another.
	virtual INT GotoState(FName State);         // 14
	virtual UBOOL GotoLabel(FName Label);       // 15
	virtual void CreateStateFrame();            // 16
	virtual void ShutdownAfterError() {}        // 17
	virtual void PostEditChange() { Modify(); } // 18
	// Runs a console line as a call of one of the object's exec functions
	// (core/object/ObjectCommands.cpp); the executor, when given, may fill the
	// first parameter.
	virtual UBOOL ExecScriptCommand(const TCHAR* Cmd, FOutputDevice& Ar, UObject* Executor = nullptr); // 19
	virtual void CompleteRegistration();                                                               // 20
	virtual void ReloadLocalized();                                                                    // 21
	virtual void MarkNetDirty(UProperty* Property) { (void)Property; }                                 // 22

	// Accessors.
	UClass* GetClass() const { return Class; }
	UObject* GetOuter() const { return Outer; }
	FName GetFName() const { return Name; }
	const TCHAR* GetName() const;
	const TCHAR* GetPathName(UObject* StopOuter = nullptr, TCHAR* Buffer = nullptr) const { return PathNameOf(this, StopOuter, Buffer); }
	const TCHAR* GetFullName(TCHAR* Buffer = nullptr) const { return FullNameOf(this, Buffer); }
	// Names as text; "None" for a null object. The result lies in the
	// buffer given (1024 characters) or else in the next scratch string.
	static const TCHAR* PathNameOf(const UObject* Object, const UObject* StopOuter = nullptr, TCHAR* Buffer = nullptr);
	static const TCHAR* FullNameOf(const UObject* Object, TCHAR* Buffer = nullptr);
	DWORD GetFlags() const { return Flags; }
	void SetFlags(DWORD F) { Flags |= F; }
	void ClearFlags(DWORD F) { Flags &= ~F; }
	bool IsA(UClass* SomeBase) const;
	bool IsIn(UObject* SomeOuter) const;
	UObject* GetOutermost() const;
	// The object's memory back with its class's size (destructor first).
	void DeleteObject();
	// Destroys the object at once and gives its memory back; nothing for
	// null. Other references to it are not cleared.
	static void DeleteObject(UObject* Object);
	// Finds or loads the object of the class by its dotted name; null for an
	// empty name. While loading is closed (the game has begun, or the boot
	// pass's loading is done; offline: while the main loop runs) it only
	// finds objects already in memory. MayFail: a missing object is quiet.
	static UObject* DynamicLoadObject(const TCHAR* Name, UClass* Class, UBOOL MayFail);

	// The object table and the name hash.
	static void AddToTable(UObject* Object, INT InIndex);
	static void HashInsert(UObject* Object);
	static void HashRemove(UObject* Object);
	static UObject* GetObjectAt(INT InIndex);
	static INT GetObjectCount();
	static bool IsValidObject(const UObject* Object);
	// Whether Address is an object of the table, found without trusting
	// the address: only memory where objects are made (the user partition,
	// and the volatile block while the engine holds it) is read. For
	// values that bytes from outside may have made up, such as an object
	// that script code yields.
	static bool IsLiveObject(const void* Address);

	// Creation.
	static UObject* AllocateObject(UClass* Class, UObject* Outer, FName Name, DWORD SetFlags, UObject* Template,
		FOutputDevice* Error, UObject* Memory = nullptr, UObject* SubobjectRoot = nullptr);
	static UObject* ConstructObject(UClass* Class, UObject* Outer, FName Name, DWORD SetFlags = 0, UObject* Template = nullptr,
		FOutputDevice* Error = nullptr, UObject* SubobjectRoot = nullptr);
	static void FillDefaults(BYTE* Data, INT DataSize, UClass* DefaultsClass, BYTE* Defaults, INT DefaultsSize,
		UObject* DestObject, UObject* SubobjectRoot);
	static void InitDefaultObject(BYTE* Data, UClass* InClass, UBOOL SetOuter);
	static FName MakeFreshName(UObject* Outer, UClass* Class);

	// Lookup, packages and start-up.
	static UBOOL ResolveDottedName(UObject*& InOuter, const TCHAR*& InName, UBOOL Create, UBOOL FailOnError,
		TCHAR* NameBuffer = nullptr, INT NameBufferSize = 0);
	static UObject* FindObjectByName(UClass* Class, UObject* InOuter, const TCHAR* InName, UBOOL ExactClass = 0);
	static UObject* FindObjectByFName(UClass* Class, UObject* InOuter, FName InName, UBOOL ExactClass = 0);
	static UObject* FindObjectInOuterNamed(UClass* Class, FName OuterName, FName InName);
	static UPackage* CreatePackage(UObject* InOuter, const TCHAR* PackageName);
	static UPackage* GetTransientPackage();
	static void InitObjectSystem();
	static void ExitObjectSystem();
	static void RegisterPending();
	static const TCHAR* GetLanguage();
	static void SetLanguage(const TCHAR* Language);
	static UBOOL ExecObjectCommand(const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	static void TickObjectSystem() {}

	// Functions and states by name.
	UFunction* FindFunction(FName InName, UBOOL GlobalOnly = 0) const;
	UFunction* FindFunctionStrict(FName InName, UBOOL GlobalOnly = 0) const;
	UState* FindState(FName InName) const;
	UFunction* FindScriptFunction(FName InName, UBOOL GlobalOnly = 0) const;
	// The native row of a native name ("int" + class native name + "exec" + function).
	static struct FNativeRow* FindNativeFunction(const TCHAR* NativeName, UBOOL Complain);

	// Destruction, the root set and garbage collection.
	static UBOOL DestroyOnce(UObject* Object);
	// Keeps every object reachable from the root set, from objects with any
	// of the keep flags and from objects of the keep classes (or classes
	// derived from them), and every class object; purges the rest.
	static void CollectGarbage(DWORD KeepFlags, const TArray<UClass*>* KeepClasses = nullptr);
	// Destroys and deletes every unreached object that is not native, then
	// the names that only they used; nothing with "NOGC".
	static void PurgeUnreached();
	static void AddToRoot(UObject* Object);
	static void RemoveFromRoot(UObject* Object);
	static void ShutdownAllAfterError();

	// Configuration and localised properties (core/object/ObjectConfig.cpp).
	// Reads the config properties of a class (the object's own when null)
	// from the ini file (the class's ConfigName when null); with Propagate
	// the super classes' sections are read first, so the most derived
	// section wins.
	void LoadConfig(UBOOL Propagate = 0, UClass* InClass = nullptr, const TCHAR* Filename = nullptr);
	// Writes nothing: configuration changed at run time is not stored.
	void SaveConfig(DWORD PropertyFlags = PF_Config, const TCHAR* Filename = nullptr);
	// Copies the class's section from "Default.ini" ("System" classes) or
	// "DefUser.ini" ("User" classes) into its config file and reloads the
	// configuration of the class's defaults and objects.
	static void ResetConfig(UClass* InClass);
	// Reads the localised properties of a CF_Localized class's object.
	void LoadLocalized();
	static void LocalizeStruct(UStruct* Struct, const TCHAR* Package, const TCHAR* Section, const TCHAR* KeyPrefix, BYTE* Data);
	static void LocalizeProperty(UProperty* Property, const TCHAR* Package, const TCHAR* Section, const TCHAR* Key, BYTE* Data);

	// States: the state change followed by a label jump (KeepState: stay in
	// the current state); the queries on the current state.
	INT GotoStateAndLabel(FName State, FName Label, UBOOL KeepState = 0);
	UBOOL IsInState(FName State) const;
	UBOOL IsCurrentState(FName State) const;
	FName GetStateName() const;

	// The script virtual machine: the bytecode runner and the natives of
	// the base class (core/script/).
	DECLARE_NATIVE(ProcessScript)
	DECLARE_NATIVE(execUnknownCode)
	DECLARE_NATIVE(execLocalVariable)
	DECLARE_NATIVE(execInstanceVariable)
	DECLARE_NATIVE(execDefaultVariable)
	DECLARE_NATIVE(execSwitch)
	DECLARE_NATIVE(execJump)
	DECLARE_NATIVE(execJumpIfNot)
	DECLARE_NATIVE(execStop)
	DECLARE_NATIVE(execAssert)
	DECLARE_NATIVE(execCase)
	DECLARE_NATIVE(execNothing)
	DECLARE_NATIVE(execGotoLabel)
	DECLARE_NATIVE(execEatString)
	DECLARE_NATIVE(execLet)
	DECLARE_NATIVE(execDynArrayElement)
	DECLARE_NATIVE(execNew)
	DECLARE_NATIVE(execClassContext)
	DECLARE_NATIVE(execMetaCast)
	DECLARE_NATIVE(execLetBool)
	DECLARE_NATIVE(execEndFunctionParms)
	DECLARE_NATIVE(execSelf)
	DECLARE_NATIVE(execContext)
	DECLARE_NATIVE(execArrayElement)
	DECLARE_NATIVE(execVirtualFunction)
	DECLARE_NATIVE(execFinalFunction)
	DECLARE_NATIVE(execIntConst)
	DECLARE_NATIVE(execFloatConst)
	DECLARE_NATIVE(execStringConst)
	DECLARE_NATIVE(execObjectConst)
	DECLARE_NATIVE(execNameConst)
	DECLARE_NATIVE(execRotationConst)
	DECLARE_NATIVE(execVectorConst)
	DECLARE_NATIVE(execByteConst)
	DECLARE_NATIVE(execIntZero)
	DECLARE_NATIVE(execIntOne)
	DECLARE_NATIVE(execTrue)
	DECLARE_NATIVE(execFalse)
	DECLARE_NATIVE(execNativeParm)
	DECLARE_NATIVE(execNoObject)
	DECLARE_NATIVE(execIntConstByte)
	DECLARE_NATIVE(execBoolVariable)
	DECLARE_NATIVE(execDynamicCast)
	DECLARE_NATIVE(execIterator)
	DECLARE_NATIVE(execStructCmpEq)
	DECLARE_NATIVE(execStructCmpNe)
	DECLARE_NATIVE(execUnicodeStringConst)
	DECLARE_NATIVE(execStructMember)
	DECLARE_NATIVE(execDynArrayLength)
	DECLARE_NATIVE(execGlobalFunction)
	DECLARE_NATIVE(execPrimitiveCast)
	DECLARE_NATIVE(execDynArrayInsert)
	DECLARE_NATIVE(execDynArrayRemove)
	DECLARE_NATIVE(execLineInfo)
	DECLARE_NATIVE(execDelegateCall)
	DECLARE_NATIVE(execDelegateFromName)
	DECLARE_NATIVE(execLetDelegate)
	DECLARE_NATIVE(execHighNative0)
	DECLARE_NATIVE(execHighNative1)
	DECLARE_NATIVE(execHighNative2)
	DECLARE_NATIVE(execHighNative3)
	DECLARE_NATIVE(execHighNative4)
	DECLARE_NATIVE(execHighNative5)
	DECLARE_NATIVE(execHighNative6)
	DECLARE_NATIVE(execHighNative7)
	DECLARE_NATIVE(execHighNative8)
	DECLARE_NATIVE(execHighNative9)
	DECLARE_NATIVE(execHighNative10)
	DECLARE_NATIVE(execHighNative11)
	DECLARE_NATIVE(execHighNative12)
	DECLARE_NATIVE(execHighNative13)
	DECLARE_NATIVE(execHighNative14)
	DECLARE_NATIVE(execHighNative15)
	DECLARE_NATIVE(execGotoState)
#define OBJECT_NATIVE(Name, Number) DECLARE_NATIVE(exec##Name)
#define OBJECT_CAST(Name, Number) DECLARE_NATIVE(exec##Name)
#include "core/script/ObjectNativeList.inc"

	// The virtual table of the base class, for memory that is not yet
	// constructed.
	static void* BaseVirtualTable();

	// The package loader that made the object (its loader link); the old
	// loader forgets the object.
	void SetLoader(ULinkerLoad* InLoader, INT InLoaderIndex);

	// Loading (core/object/ObjectLoading.h). BeginLoad and EndLoad always come in
	// pairs; the outermost EndLoad reads and post-loads what was created.
	static void BeginLoad();
	static void EndLoad();
	static UObject* LoadObjectByName(UClass* Class, UObject* InOuter, const TCHAR* InName, const TCHAR* Filename = nullptr,
		DWORD LoadFlags = 0, UPackageMap* Sandbox = nullptr);
	static UObject* LoadObjectByFName(UClass* Class, UObject* InOuter, FName InName, const TCHAR* Filename = nullptr,
		DWORD LoadFlags = 0, UPackageMap* Sandbox = nullptr);
	static UClass* LoadClassByName(UClass* BaseClass, UObject* InOuter, const TCHAR* InName, const TCHAR* Filename = nullptr,
		DWORD LoadFlags = 0, UPackageMap* Sandbox = nullptr);
	static UObject* LoadPackage(UObject* InOuter, const TCHAR* Filename, DWORD LoadFlags = 0);
	static ULinkerLoad* GetPackageLoader(UObject* InOuter, const TCHAR* Filename, DWORD LoadFlags, UPackageMap* Sandbox,
		const FGuid* CompatibleGuid);
	static void ResetPackageLoaders(UObject* Package, UBOOL DynamicOnly, UBOOL ForceLazyLoad);
	static void SealPackageLoaders();
	static void PostLoadOnce(UObject* Object);
	// Saving (core/package/LinkerSave.h). The error device is not used; Conform is
	// always null.
	static UBOOL SavePackage(UObject* InOuter, UObject* Base, DWORD TopLevelFlags, const TCHAR* Filename,
		FOutputDevice* Error = nullptr, ULinkerLoad* Conform = nullptr);
};

// The global state of the object system.
extern TArray<UObject*> ObjectTable;
extern TArray<INT> FreeIndices;
extern TArray<UObject*> RootSet;
// The object hash: 65,536 buckets, so that its chains stay short with the
// tens of thousands of objects large packages bring (a chain is walked on
// every creation, to find an object to reuse).
constexpr INT OBJECT_HASH_BITS = 16;
constexpr INT OBJECT_HASH_SIZE = 1 << OBJECT_HASH_BITS;
extern UObject* ObjectHash[OBJECT_HASH_SIZE];
// The bucket of ObjectHash that objects of a name live in. The name's
// number is mixed in with its entry, so that "Item1" .. "Item10000" spread
// over the table instead of sharing the bucket of "Item". Objects of one
// name always share a bucket, newest first, which is the order every
// look-up walks them in.
inline INT ObjectHashBucket(FName Name)
{
	DWORD Key = ((DWORD)Name.GetNumber() << 16) | Name.GetIndex();
	return (INT)((Key * 0x9E3779B1u) >> (32 - OBJECT_HASH_BITS));
}
extern INT MaxObjects;
extern INT RegistrationDepth;
extern UBOOL ObjectSystemInitialized;
extern UBOOL NoGarbageCollection;
// Set while a garbage collection runs (events are not sent then).
extern UBOOL GarbageCollecting;
extern UBOOL SpawningActor;
extern UClass* MatchmakingClass;
extern UObject* PendingRegistrants;
inline bool IsObjectSystemInitialized() { return ObjectSystemInitialized != 0; }

// The words that property text uses for None, True, False, Yes and No,
// in the current language.
struct FLocalizedWords
{
	FString None, True, False, Yes, No;
};
extern FLocalizedWords LocalizedWords;

// Typed helpers.
template<class T> T* Cast(UObject* Object) { return Object && Object->IsA(T::GetClassObject()) ? (T*)Object : nullptr; }
template<class T> T* CastChecked(UObject* Object)
{
	if (Object)
		T::GetClassObject();
	return (T*)Object;
}
template<class T> T* ConstructObject(UClass* Class, UObject* Outer = ANY_PACKAGE, FName Name = FName(), DWORD SetFlags = 0)
{
	if (Outer == (UObject*)ANY_PACKAGE)
		Outer = (UObject*)UObject::GetTransientPackage();
	return (T*)UObject::ConstructObject(Class, Outer, Name, SetFlags, nullptr, GlobalError);
}
template<class T> T* FindObject(UObject* Outer, const TCHAR* Name, UBOOL ExactClass = 0)
{
	return (T*)UObject::FindObjectByName(T::GetClassObject(), Outer, Name, ExactClass);
}

// Walks the object table from index 0 and yields each object of the class
// or a class derived from it.
class FObjectIterator
{
public:
	explicit FObjectIterator(UClass* InClass);
	explicit operator bool() const { return Index < ObjectTable.Num; }
	void operator++() { Advance(); }
	UObject* operator*() const { return ObjectTable[Index]; }
	UObject* operator->() const { return ObjectTable[Index]; }

private:
	void Advance();
	UClass* Class;
	INT Index;
};
template<class T> class TObjectIterator : public FObjectIterator
{
public:
	TObjectIterator() : FObjectIterator(T::GetClassObject()) {}
	T* operator*() const { return (T*)FObjectIterator::operator*(); }
	T* operator->() const { return (T*)FObjectIterator::operator*(); }
};
