#pragma once
#include "core/containers/Map.h"
#include "core/containers/TextParse.h"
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

// One package that two network peers share (UPackageMap::List).
struct FPackageInfo
{
	// The file a client would ask for: set only when the package may be
	// downloaded (package flag 1); on a client from the server's list.
	FString FileName;
	// Null while the package is not loaded (a client's entry before it is
	// found).
	ULinkerLoad* Linker = nullptr;
	UObject* Parent = nullptr;
	FGuid Guid;
	INT FileSize = 0;
	INT DownloadSize = 0;
	// The net ranges of its objects and names, -1 until computed.
	INT ObjectBase = -1;
	INT ObjectCount = -1;
	INT NameBase = -1;
	INT NameCount = -1;
	// Generations of the file here and at the peer (0 there: the same).
	INT LocalGeneration = 0;
	INT RemoteGeneration = 0;
	DWORD PackageFlags = 0;

	// Package flags: may be downloaded, optional on a client, never shared,
	// still needed by a client.
	static constexpr DWORD PKG_AllowDownload = 0x0001;
	static constexpr DWORD PKG_ClientOptional = 0x0002;
	static constexpr DWORD PKG_ServerSideOnly = 0x0004;
	static constexpr DWORD PKG_Need = 0x8000;

	// The entry of a loaded package, or an empty one.
	explicit FPackageInfo(ULinkerLoad* InLinker = nullptr);
};

// One replicated field of a class: its net index, and for a property the
// replication condition it is sent under (-1 for functions).
struct FFieldNetCache
{
	UField* Field = nullptr;
	INT FieldNetIndex = 0;
	INT ConditionIndex = INDEX_NONE;
};

// The replicated fields of one class, numbered after those of its base
// classes. A cache is shared by every package map that copied the map
// holding it and lives until the last of those maps is gone.
class FClassNetCache
{
public:
	// The properties the generic replication handles: the base's, then the
	// class's own (none from classes that replicate natively).
	TArray<FFieldNetCache*> RepProperties;
	INT FieldsBase = 0;
	FClassNetCache* Super = nullptr;
	INT RepConditionCount = 0;
	UClass* Class = nullptr;
	// The class's own fields in net order; never grows once built.
	TArray<FFieldNetCache> Fields;
	TMap<UField*, FFieldNetCache*> FieldMap;
	// Maps that hold the cache.
	INT MapCount = 0;

	// One past the highest net index of the class.
	INT GetMaxIndex() const { return FieldsBase + Fields.Num; }
	// The entry of a field of the class or of a base class, or null.
	FFieldNetCache* GetFromField(UField* Field);
	// The entry with that net index, from this cache or a base's, or null.
	FFieldNetCache* GetFromIndex(INT Index);
};

// The packages one network connection (or a driver's master list) shares
// with the peer, in net order, and the net indices of their objects and
// names: an object is its package's object base plus its export index, a
// name its package's name base plus its place in that package's name
// table. It also builds each class's table of replicated fields. The
// network subsystem derives the connections' maps from it.
class UPackageMap : public UObject
{
	DECLARE_CLASS(UPackageMap, UObject, UObject)
public:
	TArray<FPackageInfo> List;
	TMap<ULinkerLoad*, INT> LinkerMap;
	TMap<UClass*, FClassNetCache*> ClassFieldIndices;
	// Per entry of the global name table, its net name index or -1.
	TArray<INT> NameIndices;
	INT MaxObjectIndex = 0;
	// Also the wire code of a name that is not in the map.
	INT MaxNameIndex = 0;

	UPackageMap() {}
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// Whether the object can be named to the peer now; the base: always.
	virtual UBOOL CanSerializeObject(UObject* Object); // 23
	// Writes or reads one object reference; the base writes nothing.
	virtual UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object); // 24
	// Writes or reads one name as its net index below MaxNameIndex + 1.
	// Writing answers whether the name had an index; reading always 1.
	virtual UBOOL SerializeName(FArchive& Ar, FName& Name); // 25
	// The object's net index, or -1 for null, an object not loaded from a
	// package of the map, or one beyond its package's count.
	virtual INT ObjectToIndex(UObject* Object); // 26
	// The object at a net index, or null; with bLoad an export not created
	// yet is loaded (never a "Sound").
	virtual UObject* IndexToObject(INT Index, UBOOL bLoad); // 27
	// Adds a loaded package and, after it, the packages it imports that
	// are open; answers its index (the existing one when it is there), -1
	// for a package that is never shared.
	virtual INT AddLinker(ULinkerLoad* Linker); // 28
	// Numbers the objects and names of the list (after the list or a
	// remote generation changed).
	virtual void Compute();                                    // 29
	virtual INT GetMaxObjectIndex() { return MaxObjectIndex; } // 30
	// The class's cache, built on first use; null for a class outside the
	// map, or whose base class or replication owner has no cache.
	virtual FClassNetCache* GetClassNetCache(UClass* Class); // 31
	// Whether a package of the list has the package object as its parent.
	virtual UBOOL SupportsPackage(UObject* Package); // 32
	// Becomes a copy of the other map; the class caches are shared.
	virtual void Copy(UPackageMap* Other); // 33

	// Adds the loaders of the other map's entries, in order, and computes.
	void CopyLinkers(UPackageMap* Other);

protected:
	// Drops this map's hold on its class caches (the last holder frees
	// each), and takes a hold on those of another map.
	void ReleaseClassCaches();
	void ShareClassCaches(UPackageMap* Other);
	// Compute without the name table (steps shared with the server map).
	void ComputeRanges(bool bNames);
	// A name through the given table of net name indices (this map's, or
	// the master's for a server's map), bounded by this map's count.
	UBOOL SerializeNameThrough(FArchive& Ar, FName& Name, const TArray<INT>& Indices);
	// Reads the rest of a name after its index, through the list.
	void DecodeName(FArchive& Ar, DWORD Value, FName& Name);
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
