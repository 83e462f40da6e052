/*
 * Gives the objects and names of a list of packages small numbers, so that two peers can refer to
 * them without text. AddLinker fills List, and Compute then lays the packages' ranges end to end;
 * it has to run again after List changes, since the lookups in both directions read those ranges.
 * GetClassNetCache builds on the object numbers: it numbers a class's net members after those of
 * its superclass and leaves out members without an object number. Maps can share these caches, and
 * a count in each decides when it is freed.
 */
#include "core/object/CoreClasses.h"
#include "core/object/Class.h"
#include "core/object/ObjectLoading.h"
#include "core/containers/CString.h"

IMPLEMENT_CLASS(UPackageMap, "Core", "PackageMap", CF_Transient)

namespace
{
	// Exports of a loader: the plain list once the loaders are sealed, else
	// the export table.
	INT LoaderExportCount(ULinkerLoad* Linker)
	{
		return Linker->ExportMap.Num ? Linker->ExportMap.Num : Linker->ExportObjects.Num;
	}

	template<class T> void SerializeRef(FArchive& Ar, T*& Object)
	{
		UObject* Ref = (UObject*)Object;
		Ar.SerializeObjectRef(Ref);
		Object = (T*)Ref;
	}
}

FPackageInfo::FPackageInfo(ULinkerLoad* InLinker)
	: Linker(InLinker)
{
	if (!InLinker)
		return;
	Parent = InLinker->LinkerRoot;
	Guid = InLinker->Summary.Guid;
	PackageFlags = InLinker->Summary.PackageFlags;
	FileSize = InLinker->Loader ? InLinker->Loader->TotalSize() : 0;
	DownloadSize = FileSize;
	if (PackageFlags & PKG_AllowDownload)
		FileName = InLinker->Filename;
}

// Class caches.

FFieldNetCache* FClassNetCache::GetFromField(UField* Field)
{
	for (FClassNetCache* C = this; C; C = C->Super)
		if (FFieldNetCache** Found = C->FieldMap.Find(Field))
			return *Found;
	return nullptr;
}

FFieldNetCache* FClassNetCache::GetFromIndex(INT Index)
{
	// A class's own fields start at FieldsBase, right after the inherited ones. With five
	// inherited and three own fields, index 6 is Fields[1] here, while index 4 is found further up
	// through Super.
	for (FClassNetCache* C = this; C; C = C->Super)
		if (Index >= C->FieldsBase && Index < C->FieldsBase + C->Fields.Num)
			return &C->Fields[Index - C->FieldsBase];
	return nullptr;
}

void UPackageMap::ReleaseClassCaches()
{
	// Each map holds one count on a cache in its table; the map that drops the last one deletes
	// the cache.
	for (TMap<UClass*, FClassNetCache*>::TIterator It(ClassFieldIndices); It; ++It)
		if (FClassNetCache* Cache = It.Value(); Cache && --Cache->MapCount <= 0)
			EngineDelete(Cache);
	ClassFieldIndices.Empty();
}

void UPackageMap::ShareClassCaches(UPackageMap* Other)
{
	// The old caches are released before the table is overwritten, or their counts would never
	// drop. Copy turns away this map itself as Other, because the release would empty the table to
	// be copied.
	ReleaseClassCaches();
	ClassFieldIndices = Other->ClassFieldIndices;
	for (TMap<UClass*, FClassNetCache*>::TIterator It(ClassFieldIndices); It; ++It)
		if (It.Value())
			It.Value()->MapCount++;
}

// UObject.

void UPackageMap::Destroy()
{
	UObject::Destroy();
	ReleaseClassCaches();
}

void UPackageMap::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	for (INT i = 0; i < List.Num; i++)
	{
		SerializeRef(Ar, List[i].Parent);
		SerializeRef(Ar, List[i].Linker);
	}
	for (TMap<ULinkerLoad*, INT>::TIterator It(LinkerMap); It; ++It)
	{
		SerializeRef(Ar, It.Key());
		Ar << It.Value();
	}
	for (TMap<UClass*, FClassNetCache*>::TIterator It(ClassFieldIndices); It; ++It)
		SerializeRef(Ar, It.Key());
	// Loading may have replaced the keys in place, and a key's position in the table depends on
	// its value, so lookups could miss until the tables are rehashed.
	if (Ar.IsLoading)
	{
		LinkerMap.Rehash();
		ClassFieldIndices.Rehash();
	}
}

// The base map.

UBOOL UPackageMap::CanSerializeObject(UObject* Object)
{
	(void)Object;
	return 1;
}

UBOOL UPackageMap::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object)
{
	(void)Ar;
	(void)InClass;
	(void)Object;
	return 1;
}

UBOOL UPackageMap::SerializeName(FArchive& Ar, FName& Name)
{
	return SerializeNameThrough(Ar, Name, NameIndices);
}

UBOOL UPackageMap::SerializeNameThrough(FArchive& Ar, FName& Name, const TArray<INT>& Indices)
{
	if (Ar.IsLoading)
	{
		DWORD Value = 0;
		// MaxNameIndex itself is sent for no name, which is why the bound is one higher: with 300
		// names, 0 to 299 are names, 300 is none and the bound is 301. Saving must use the same
		// bound.
		Ar.SerializeInt(Value, (DWORD)MaxNameIndex + 1);
		DecodeName(Ar, Value, Name);
		return 1;
	}
	// A number this map's bound does not cover (a table shared with a map
	// whose peer has more names) goes as no name.
	const INT Index = Name.GetIndex();
	DWORD Value = (DWORD)MaxNameIndex;
	if (Index < Indices.Num && Indices[Index] != INDEX_NONE && Indices[Index] < MaxNameIndex)
		Value = (DWORD)Indices[Index];
	Ar.SerializeInt(Value, (DWORD)MaxNameIndex + 1);
	return Value != (DWORD)MaxNameIndex;
}

void UPackageMap::DecodeName(FArchive& Ar, DWORD Value, FName& Name)
{
	Name = FName(NAME_None);
	if (Ar.IsError || Value >= (DWORD)MaxNameIndex)
		return;
	INT Left = (INT)Value;
	for (INT i = 0; i < List.Num; i++)
	{
		const FPackageInfo& Info = List[i];
		// Takes off each package's count until the number falls inside one: with counts 100 and
		// 50, value 120 becomes name 20 of the second package.
		if (Left < Info.NameCount)
		{
			if (Info.Linker && Left < Info.Linker->NameMap.Num)
				Name = Info.Linker->NameMap[Left];
			return;
		}
		Left -= Info.NameCount > 0 ? Info.NameCount : 0;
	}
}

INT UPackageMap::ObjectToIndex(UObject* Object)
{
	if (!Object || !Object->Loader || Object->LoaderIndex == INDEX_NONE)
		return INDEX_NONE;
	const INT* Entry = LinkerMap.Find(Object->Loader);
	if (!Entry || *Entry < 0 || *Entry >= List.Num)
		return INDEX_NONE;
	const FPackageInfo& Info = List[*Entry];
	// ObjectCount may be cut down to what an older peer knows, so an object past it has no number
	// even though its loader has it.
	if (Object->LoaderIndex < 0 || Object->LoaderIndex >= Info.ObjectCount)
		return INDEX_NONE;
	return Info.ObjectBase + Object->LoaderIndex;
}

UObject* UPackageMap::IndexToObject(INT Index, UBOOL bLoad)
{
	if (Index < 0)
		return nullptr;
	for (INT i = 0; i < List.Num; i++)
	{
		FPackageInfo& Info = List[i];
		if (Index >= Info.ObjectCount)
		{
			Index -= Info.ObjectCount > 0 ? Info.ObjectCount : 0;
			continue;
		}
		ULinkerLoad* Linker = Info.Linker;
		if (!Linker)
			return nullptr;
		if (Linker->ExportMap.Num == 0)
			return Index < Linker->ExportObjects.Num ? Linker->ExportObjects[Index] : nullptr;
		if (Index >= Linker->ExportMap.Num)
			return nullptr;
		UObject* Object = Linker->ExportMap[Index].Object;
		if (!Object && bLoad && Linker->GetExportClassName(Index) != FName("Sound"))
		{
			UObject::BeginLoad();
			Object = Linker->CreateExport(Index);
			UObject::EndLoad();
		}
		return Object;
	}
	return nullptr;
}

INT UPackageMap::AddLinker(ULinkerLoad* Linker)
{
	if (!Linker || (Linker->Summary.PackageFlags & FPackageInfo::PKG_ServerSideOnly))
		return INDEX_NONE;
	for (INT i = 0; i < List.Num; i++)
		if (List[i].Parent == Linker->LinkerRoot)
			return i;
	// The entry goes in before the imports are followed, so packages that import each other end
	// the recursion at the List check above. The position is kept as a number because the nested
	// calls also append to List.
	const INT Result = List.Num;
	new (List.AddNew()) FPackageInfo(Linker);

	// The top-level packages it imports follow it, each once.
	const FName PackageName("Package");
	for (INT i = 0; i < Linker->ImportMap.Num; i++)
	{
		const ImportEntry& Import = Linker->ImportMap[i];
		if (Import.ClassName != PackageName || Import.PackageIndex != 0)
			continue;
		for (INT l = 0; l < PackageLoaders.Num; l++)
		{
			ULinkerLoad* Other = PackageLoaders[l];
			if (Other && Other->LinkerRoot && Other->LinkerRoot->GetFName() == Import.ObjectName)
				AddLinker(Other);
		}
	}
	return Result;
}

void UPackageMap::ComputeRanges(bool bNames)
{
	if (bNames)
	{
		NameIndices.Empty(FName::GetMaxNames());
		NameIndices.Add(FName::GetMaxNames());
		for (INT i = 0; i < NameIndices.Num; i++)
			NameIndices[i] = INDEX_NONE;
	}
	LinkerMap.Empty();
	MaxObjectIndex = 0;
	MaxNameIndex = 0;
	for (INT i = 0; i < List.Num; i++)
	{
		FPackageInfo& Info = List[i];
		// Ranges follow each other in List order: packages with 10 and 4 objects get bases 0 and
		// 10, and object 2 of the second is number 12.
		Info.ObjectBase = MaxObjectIndex;
		Info.NameBase = MaxNameIndex;
		ULinkerLoad* Linker = Info.Linker;
		if (!Linker)
		{
			// A client's entry whose package is not found yet covers
			// nothing.
			Info.ObjectCount = Info.NameCount = 0;
			continue;
		}
		Info.ObjectCount = LoaderExportCount(Linker);
		Info.NameCount = Linker->NameMap.Num;
		const TArray<GenerationEntry>& Generations = Linker->Summary.Generations;
		Info.LocalGeneration = Generations.Num;
		// A peer with an older generation sees only that generation's
		// objects and names; any other value (none, or nonsense such as a
		// negative one) counts as this side's.
		if (Info.RemoteGeneration <= 0 || Info.RemoteGeneration > Info.LocalGeneration)
			Info.RemoteGeneration = Info.LocalGeneration;
		if (Info.RemoteGeneration < Info.LocalGeneration)
		{
			// Generations count from 1, so an older peer at generation 2 of 3 reads entry 1. Its
			// counts can only lower the range, never raise it past what is loaded.
			const GenerationEntry& Old = Generations[Info.RemoteGeneration - 1];
			if (Old.ExportCount >= 0 && Old.ExportCount < Info.ObjectCount)
				Info.ObjectCount = Old.ExportCount;
			if (Old.NameCount >= 0 && Old.NameCount < Info.NameCount)
				Info.NameCount = Old.NameCount;
		}
		MaxObjectIndex += Info.ObjectCount;
		MaxNameIndex += Info.NameCount;
		if (bNames)
			for (INT n = 0; n < Info.NameCount && n < Linker->NameMap.Num; n++)
			{
				const INT NameIndex = Linker->NameMap[n].GetIndex();
				// A name found in several packages keeps the number from the first; the later
				// numbers still decode to it.
				if (NameIndex < NameIndices.Num && NameIndices[NameIndex] == INDEX_NONE)
					NameIndices[NameIndex] = Info.NameBase + n;
			}
		LinkerMap.Set(Linker, i);
	}
}

void UPackageMap::Compute()
{
	ComputeRanges(true);
}

FClassNetCache* UPackageMap::GetClassNetCache(UClass* Class)
{
	if (!Class)
		return nullptr;
	if (FClassNetCache** Found = ClassFieldIndices.Find(Class))
		return *Found;
	if (ObjectToIndex(Class) == INDEX_NONE)
		return nullptr;

	FClassNetCache* Cache = new (EC_EngineNew) FClassNetCache;
	Cache->Class = Class;
	Cache->MapCount = 1;
	ClassFieldIndices.Set(Class, Cache);
	// A cache that cannot be completed is taken out again: the class gets
	// none, never a half-built one.
	auto Refuse = [&]() -> FClassNetCache* {
		ClassFieldIndices.RemoveKey(Class);
		EngineDelete(Cache);
		return nullptr;
	};

	// The superclass comes first because this class's numbers start where its own end.
	// RepProperties holds pointers into the caches above, so those have to live as long as this
	// one.
	if (UClass* SuperClass = Class->GetSuperClass())
	{
		FClassNetCache* SuperCache = GetClassNetCache(SuperClass);
		if (!SuperCache)
			return Refuse();
		Cache->Super = SuperCache;
		Cache->RepProperties = SuperCache->RepProperties;
		Cache->RepConditionCount = SuperCache->RepConditionCount;
		Cache->FieldsBase = SuperCache->FieldsBase + SuperCache->Fields.Num;
	}

	for (INT i = 0; i < Class->NetMembers.Num; i++)
	{
		UField* Field = Class->NetMembers[i];
		if (!Field || ObjectToIndex(Field) == INDEX_NONE)
			continue;
		FFieldNetCache Entry;
		Entry.Field = Field;
		Entry.FieldNetIndex = Cache->FieldsBase + Cache->Fields.Num;
		if (Field->Class && (Field->Class->ClassFlags & CF_IsProperty))
		{
			UProperty* Owner = ((UProperty*)Field)->ReplicationOwner;
			// A property that is its own owner, or whose owner has no number, opens a new
			// condition. The others wait for the second pass, as their owner may come later in
			// NetMembers.
			if (Owner == Field || ObjectToIndex(Owner) == INDEX_NONE)
				Entry.ConditionIndex = Cache->RepConditionCount++;
		}
		Cache->Fields.AddItem(Entry);
	}
	// The map points into Fields, so it is filled only once no more entries are added; growing the
	// array could move them.
	for (INT i = 0; i < Cache->Fields.Num; i++)
		Cache->FieldMap.Set(Cache->Fields[i].Field, &Cache->Fields[i]);

	for (INT i = 0; i < Cache->Fields.Num; i++)
	{
		FFieldNetCache& Entry = Cache->Fields[i];
		if (!(Entry.Field->Class->ClassFlags & CF_IsProperty))
			continue;
		if (Entry.ConditionIndex == INDEX_NONE)
		{
			FFieldNetCache* Owner = Cache->GetFromField(((UProperty*)Entry.Field)->ReplicationOwner);
			if (!Owner || Owner->ConditionIndex == INDEX_NONE)
				return Refuse();
			Entry.ConditionIndex = Owner->ConditionIndex;
		}
		UClass* Declaring = Entry.Field->GetOwnerClass();
		// Properties of natively replicated classes keep their field number and condition but stay
		// off this list.
		if (!Declaring || !(Declaring->ClassFlags & CF_NativeReplication))
			Cache->RepProperties.AddItem(&Entry);
	}
	return Cache;
}

UBOOL UPackageMap::SupportsPackage(UObject* Package)
{
	for (INT i = 0; i < List.Num; i++)
		if (List[i].Parent == Package)
			return 1;
	return 0;
}

void UPackageMap::Copy(UPackageMap* Other)
{
	if (!Other || Other == this)
		return;
	List = Other->List;
	LinkerMap = Other->LinkerMap;
	MaxObjectIndex = Other->MaxObjectIndex;
	MaxNameIndex = Other->MaxNameIndex;
	NameIndices = Other->NameIndices;
	ShareClassCaches(Other);
}

void UPackageMap::CopyLinkers(UPackageMap* Other)
{
	if (!Other)
		return;
	// Only the linkers are carried over, so new entries start without Other's remote generation
	// and Compute works out their ranges afresh.
	for (INT i = 0; i < Other->List.Num; i++)
		if (Other->List[i].Linker)
			AddLinker(Other->List[i].Linker);
	Compute();
}
