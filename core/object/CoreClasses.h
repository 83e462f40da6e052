#pragma once
#include "core/object/Property.h"

// The small native classes of the Core package.

// The command interface of the engine's subsystems.
class FExec
{
public:
	virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) = 0;

protected:
	~FExec() = default;
};

// A package: the outermost object of everything loaded from one file.
class UPackage : public UObject
{
	DECLARE_CLASS(UPackage, UObject, UObject)
public:
	// Flags of the package file (EPackageFlags, core/package/PackageFormat.h).
	DWORD PackageFlags = 0;
	UPackage() {}
};

// An engine subsystem: runs console commands and ticks.
class USubsystem : public UObject, public FExec
{
	DECLARE_CLASS(USubsystem, UObject, UObject)
public:
	USubsystem() {}
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
	virtual void Tick(FLOAT DeltaTime) { (void)DeltaTime; } // 23
};

class ULanguage : public UObject
{
	DECLARE_CLASS(ULanguage, UObject, UObject)
public:
	ULanguage() {}
};

// A buffer of text that is also an output device.
class UTextBuffer : public UObject, public FOutputDevice
{
	DECLARE_CLASS(UTextBuffer, UObject, UObject)
public:
	INT Pos = 0;
	INT Top = 0;
	FString Text;

	UTextBuffer() {}
	explicit UTextBuffer(const TCHAR* InText) : Text(InText) {}
	void Serialize(FArchive& Ar) override;
	void Serialize(const TCHAR* Data, EName Event) override;
};

// An enumeration: its names in order.
class UEnum : public UField
{
	DECLARE_CLASS(UEnum, UField, UStruct)
public:
	TPooledArray<FName> Names;

	UEnum() {}
	explicit UEnum(UEnum* InSuper) : UField(InSuper) {}
	void Serialize(FArchive& Ar) override;
};

// Streams a compact array of names: the count as a compact index, then each
// name; loading frees the old storage first.
FArchive& SerializeCompactNames(FArchive& Ar, TPooledArray<FName>& Names);

// A program run from the command line by name.
class UCommandlet : public UObject
{
	DECLARE_CLASS(UCommandlet, UObject, UObject)
public:
	FString HelpCmd;
	FString HelpOneLiner;
	FString HelpUsage;
	FString HelpWebLink;
	FString HelpParm[16];
	FString HelpDesc[16];
	INT Reserved = 0;

	UCommandlet() {}
	virtual INT Main(const TCHAR* Parms); // 23
	static DWORD execMain(UObject* Context, FFrame& Stack, void* Result);
};

// The abstract base of objects that create other objects from outside data.
class UFactory : public UObject
{
	DECLARE_CLASS(UFactory, UObject, UObject)
public:
	UClass* SupportedClass = nullptr;
	UClass* ContextClass = nullptr;
	FString Description;
	FString InContextCommand;
	FString OutOfContextCommand;
	TArray<FString> Formats;
	DWORD OptionBits = 0;
	INT Reserved = 0;

	enum
	{
		OPTION_CreateNew = 0x1,
		OPTION_Text = 0x8
	};

	UFactory() {}
	static void StaticConstructor(UObject* Defaults);
	void Serialize(FArchive& Ar) override;
	virtual UObject* FactoryCreateText(UClass* InClass, UObject* Parent, FName InName, DWORD InFlags, UObject* Context,
		const TCHAR* Type, const TCHAR*& Buffer, const TCHAR* BufferEnd, FFeedbackContext* Warn)
	{
		(void)InClass;
		(void)Parent;
		(void)InName;
		(void)InFlags;
		(void)Context;
		(void)Type;
		(void)Buffer;
		(void)BufferEnd;
		(void)Warn;
		return nullptr;
	}                                                                                                                                                               // 23
	virtual UObject* FactoryCreateBinary(UClass*, UObject*, FName, DWORD, UObject*, const TCHAR*, const BYTE*&, const BYTE*, FFeedbackContext*) { return nullptr; } // 24
	virtual UObject* FactoryCreateNew(UClass*, UObject*, FName, DWORD, UObject*, FFeedbackContext*, void*, void*, void*) { return nullptr; }                        // 25
};

class UTextBufferFactory : public UFactory
{
	DECLARE_CLASS(UTextBufferFactory, UFactory, UObject)
public:
	UTextBufferFactory() {}
	static void StaticConstructor(UObject* Defaults);
	UObject* FactoryCreateText(UClass* InClass, UObject* Parent, FName InName, DWORD InFlags, UObject* Context,
		const TCHAR* Type, const TCHAR*& Buffer, const TCHAR* BufferEnd, FFeedbackContext* Warn) override;
};

// The network layer's map of packages and objects for one connection
// (online build); the network subsystem derives its own maps from it.
class UPackageMap : public UObject
{
	DECLARE_CLASS(UPackageMap, UObject, UObject)
public:
	UPackageMap() {}
	virtual UBOOL HasPackage(UObject* Package)
	{
		(void)Package;
		return 1;
	}                                                                              // 23
	virtual UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object) // 24
	{
		(void)Ar;
		(void)InClass;
		(void)Object;
		return 1;
	}
	virtual INT ObjectToIndex(UObject* Object)
	{
		(void)Object;
		return INDEX_NONE;
	} // 25
	// Adds a package's loader: its index, the existing one when it is
	// there, INDEX_NONE when the map refuses it.
	virtual INT AppendLinker(ULinkerLoad* Linker)
	{
		(void)Linker;
		return INDEX_NONE;
	}
	// Computes the map's object index tables.
	virtual void BuildIndexTables() {}
};

// The one system object: search paths and silenced log events.
class USystem : public USubsystem
{
	DECLARE_CLASS(USystem, USubsystem, UObject)
public:
	INT LicenseeMode = 1;
	INT PurgeCacheDays;
	FString SavePath;
	FString CachePath;
	FString CacheExt;
	TArray<FString> Paths;
	TArray<FName> Suppress;

	USystem() {}
	static void StaticConstructor(UObject* Defaults);
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
};
extern USystem* GlobalSystem;

// The native table of UObject and of UCommandlet, for the native-name
// registry (slots 0 and 1).
FNativeRow* FindObjectNative(const TCHAR* Name);
FNativeRow* FindCommandletNative(const TCHAR* Name);
// Registers the Core package's natives by number and its lookups.
void RegisterCoreNatives();

// The package loader and saver (ULinker, ULinkerLoad, ULinkerSave).
#include "core/package/LinkerLoad.h"
#include "core/package/LinkerSave.h"
