#include "core/object/ObjectLoading.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "devkit/script/ScriptPartWriter.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
	// A replication condition, "Role(Value)", appended to a class's code;
	// its offset there. Two conditions of the same value are the same code.
	_WORD AddCondition(FScriptAssembler& Code, BYTE Value)
	{
		const INT At = Code.Here();
		Code.VirtualCall("Role").Byte(Tok::IntConstByte).Byte(Value).EndParms();
		return (_WORD)At;
	}

	UProperty* AddNetProperty(UClass* Class, FScriptAssembler& Code, const TCHAR* Name, BYTE Condition)
	{
		UProperty* P = AddProperty<UIntProperty>(Class, Name, PF_Net);
		P->ReplicationOffset = AddCondition(Code, Condition);
		return P;
	}

	UClass* FinishNetClass(UClass* Class, const FScriptAssembler& Code)
	{
		Code.InstallInto(Class);
		FinishScriptClass(Class);
		Class->Flags |= OF_Importable;
		return Class;
	}

	// Four script classes over the base object class of a saved "Core",
	// saved and loaded into a fresh object system:
	// - NetBase (package NetCacheBase): First and Second under one
	//   condition (Second, the later, owns it), the net function ServerPing
	//   and the plain Plain;
	// - NetDerived (package NetCacheGame, importing NetCacheBase): Health
	//   under a condition of its own, Ammo under the base's condition, and
	//   an override of ServerPing;
	// - NetNative (NetCacheGame, replicated natively): Mirror under a
	//   condition of its own;
	// - NetNativeChild (NetCacheGame, below NetNative, replicated by script):
	//   Extra under a condition of its own.
	struct ClassNetCacheTest : public testing::Test
	{
		UClass* Base = nullptr;
		UClass* Derived = nullptr;
		UClass* Native = nullptr;
		UClass* NativeChild = nullptr;
		UProperty* First = nullptr;
		UProperty* Second = nullptr;
		UProperty* Plain = nullptr;
		UFunction* Ping = nullptr;
		UProperty* Health = nullptr;
		UProperty* Ammo = nullptr;
		UFunction* PingOverride = nullptr;
		UProperty* Mirror = nullptr;
		UProperty* Extra = nullptr;
		UPackageMap* Map = nullptr;

		void SetUp() override
		{
			ASSERT_FALSE(IsOfflineBuild()) << "classes list their net members in the online build only";
			StartPackageSystem();
			ASSERT_TRUE(SaveCoreObjectPackage("Core"));
			const std::string CoreBytes = PackageFiles().GetFile("Core");

			UPackage* BasePkg = UObject::CreatePackage(nullptr, "NetCacheBase");
			UClass* B = MakeScriptClass(BasePkg, "NetBase", UObject::GetClassObject());
			FScriptAssembler BaseCode;
			AddNetProperty(B, BaseCode, "First", 1);
			AddNetProperty(B, BaseCode, "Second", 1);
			UFunction* BasePing = MakeFunction(B, "ServerPing", FF_Net);
			LinkFunction(BasePing);
			BasePing->Flags |= OF_Importable; // the override in the other package refers to it
			AddProperty<UIntProperty>(B, "Plain");
			FinishNetClass(B, BaseCode);

			UPackage* GamePkg = UObject::CreatePackage(nullptr, "NetCacheGame");
			UClass* D = MakeScriptClass(GamePkg, "NetDerived", B);
			FScriptAssembler DerivedCode;
			AddNetProperty(D, DerivedCode, "Health", 2);
			AddNetProperty(D, DerivedCode, "Ammo", 1);
			UFunction* Override = MakeFunction(D, "ServerPing", FF_Net);
			Override->Super = BasePing;
			LinkFunction(Override);
			FinishNetClass(D, DerivedCode);

			UClass* N = MakeScriptClass(GamePkg, "NetNative", B);
			N->ClassFlags |= CF_NativeReplication;
			FScriptAssembler NativeCode;
			AddNetProperty(N, NativeCode, "Mirror", 3);
			FinishNetClass(N, NativeCode);
			UClass* C = MakeScriptClass(GamePkg, "NetNativeChild", N);
			FScriptAssembler ChildCode;
			AddNetProperty(C, ChildCode, "Extra", 4);
			FinishNetClass(C, ChildCode);

			const std::string BaseBytes = SavePackageToFile(BasePkg, "NetCacheBase");
			const std::string GameBytes = SavePackageToFile(GamePkg, "NetCacheGame");
			ASSERT_FALSE(BaseBytes.empty());
			ASSERT_FALSE(GameBytes.empty());

			StartPackageSystem();
			PackageFiles().SetFile("Core", CoreBytes);
			PackageFiles().SetFile("NetCacheBase", BaseBytes);
			PackageFiles().SetFile("NetCacheGame", GameBytes);
			UObject::BeginLoad();
			UObject* Game = UObject::LoadPackage(nullptr, "NetCacheGame", 0);
			UObject::EndLoad();
			ASSERT_NE(Game, nullptr);
			UObject* BaseLoaded = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, "NetCacheBase");
			ASSERT_NE(BaseLoaded, nullptr);

			Base = FindObject<UClass>(BaseLoaded, "NetBase");
			Derived = FindObject<UClass>(Game, "NetDerived");
			Native = FindObject<UClass>(Game, "NetNative");
			NativeChild = FindObject<UClass>(Game, "NetNativeChild");
			ASSERT_TRUE(Base && Derived && Native && NativeChild);
			ASSERT_EQ(Derived->GetSuperClass(), Base);
			ASSERT_NE(UObject::GetClassObject()->Loader, nullptr) << "the base object class comes from the saved Core";
			First = FindObject<UProperty>(Base, "First");
			Second = FindObject<UProperty>(Base, "Second");
			Plain = FindObject<UProperty>(Base, "Plain");
			Ping = FindObject<UFunction>(Base, "ServerPing");
			Health = FindObject<UProperty>(Derived, "Health");
			Ammo = FindObject<UProperty>(Derived, "Ammo");
			PingOverride = FindObject<UFunction>(Derived, "ServerPing");
			Mirror = FindObject<UProperty>(Native, "Mirror");
			Extra = FindObject<UProperty>(NativeChild, "Extra");
			ASSERT_TRUE(First && Second && Plain && Ping && Health && Ammo && PingOverride && Mirror && Extra);
			ASSERT_EQ(PingOverride->Super, Ping);
			// The owners as the classes' links left them.
			ASSERT_EQ(First->ReplicationOwner, Second);
			ASSERT_EQ(Second->ReplicationOwner, Second);
			ASSERT_EQ(Ammo->ReplicationOwner, Second);
			ASSERT_EQ(Health->ReplicationOwner, Health);
			ASSERT_EQ(Mirror->ReplicationOwner, Mirror);

			Map = NewMap();
		}
		void TearDown() override { StopPackageSystem(); }

		static UPackageMap* NewMap()
		{
			return (UPackageMap*)UObject::ConstructObject(UPackageMap::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		}
		// The game package and what it imports in the map.
		void ShareGamePackage(UPackageMap* Into = nullptr)
		{
			Into = Into ? Into : Map;
			Into->AddLinker(Derived->Loader);
			Into->Compute();
		}

		// The fields of a cache in its order.
		static std::vector<UField*> FieldsOf(const FClassNetCache* Cache)
		{
			std::vector<UField*> Fields;
			for (INT i = 0; i < Cache->Fields.Num; i++)
				Fields.push_back(Cache->Fields[i].Field);
			return Fields;
		}
		static std::vector<UField*> RepPropertiesOf(const FClassNetCache* Cache)
		{
			std::vector<UField*> Fields;
			for (INT i = 0; i < Cache->RepProperties.Num; i++)
				Fields.push_back(Cache->RepProperties[i]->Field);
			return Fields;
		}
		// The condition index of a field's entry in the cache or a base's;
		// -2 when there is no entry.
		static INT ConditionOf(FClassNetCache* Cache, UField* Field)
		{
			FFieldNetCache* Entry = Cache->GetFromField(Field);
			return Entry ? Entry->ConditionIndex : -2;
		}
		// The fields in the order of their exports, as a class lists its net
		// members.
		static std::vector<UField*> InExportOrder(std::vector<UField*> Fields)
		{
			std::sort(Fields.begin(), Fields.end(), [](UField* A, UField* B) { return A->LoaderIndex < B->LoaderIndex; });
			return Fields;
		}
	};
}

TEST_F(ClassNetCacheTest, FieldsAndConditionsContinueTheBaseClass)
{
	ShareGamePackage();
	FClassNetCache* BaseCache = Map->GetClassNetCache(Base);
	FClassNetCache* DerivedCache = Map->GetClassNetCache(Derived);
	FClassNetCache* NativeCache = Map->GetClassNetCache(Native);
	FClassNetCache* ChildCache = Map->GetClassNetCache(NativeChild);
	ASSERT_TRUE(BaseCache && DerivedCache && NativeCache && ChildCache);
	FClassNetCache* ObjectCache = BaseCache->Super;
	ASSERT_NE(ObjectCache, nullptr);
	EXPECT_EQ(ObjectCache->Class, UObject::GetClassObject());
	EXPECT_EQ(ObjectCache->Super, nullptr);
	EXPECT_EQ(ObjectCache->FieldsBase, 0);
	EXPECT_EQ(DerivedCache->Super, BaseCache);
	EXPECT_EQ(NativeCache->Super, BaseCache);
	EXPECT_EQ(ChildCache->Super, NativeCache);
	// Built once per class.
	EXPECT_EQ(Map->GetClassNetCache(Base), BaseCache);
	EXPECT_EQ(Map->ClassFieldIndices.Num(), 5);
	EXPECT_EQ(BaseCache->MapCount, 1);

	// Own net fields in export order, numbered after the base's; the plain
	// property and the overriding function have no index.
	EXPECT_EQ(FieldsOf(BaseCache), InExportOrder({First, Second, Ping}));
	EXPECT_EQ(FieldsOf(DerivedCache), InExportOrder({Health, Ammo}));
	EXPECT_EQ(FieldsOf(NativeCache), std::vector<UField*>{Mirror});
	EXPECT_EQ(BaseCache->FieldsBase, ObjectCache->FieldsBase + ObjectCache->Fields.Num);
	EXPECT_EQ(DerivedCache->FieldsBase, BaseCache->FieldsBase + 3);
	EXPECT_EQ(NativeCache->FieldsBase, BaseCache->FieldsBase + 3);
	EXPECT_EQ(ChildCache->FieldsBase, NativeCache->FieldsBase + 1);
	for (FClassNetCache* Cache : {BaseCache, DerivedCache, NativeCache, ChildCache})
		for (INT i = 0; i < Cache->Fields.Num; i++)
		{
			const FFieldNetCache& Entry = Cache->Fields[i];
			SCOPED_TRACE(Entry.Field->GetName());
			EXPECT_EQ(Entry.FieldNetIndex, Cache->FieldsBase + i);
			FFieldNetCache** Found = Cache->FieldMap.Find(Entry.Field);
			ASSERT_NE(Found, nullptr);
			EXPECT_EQ(*Found, &Entry);
			EXPECT_EQ(Cache->GetFromIndex(Entry.FieldNetIndex), &Entry);
		}

	// Conditions: First and Second share one, and so does Ammo with them;
	// each class counts on from its base.
	const INT Shared = ObjectCache->RepConditionCount;
	EXPECT_EQ(ConditionOf(BaseCache, First), Shared);
	EXPECT_EQ(ConditionOf(BaseCache, Second), Shared);
	EXPECT_EQ(ConditionOf(BaseCache, Ping), INDEX_NONE);
	EXPECT_EQ(BaseCache->RepConditionCount, Shared + 1);
	EXPECT_EQ(ConditionOf(DerivedCache, Ammo), Shared);
	EXPECT_EQ(ConditionOf(DerivedCache, Health), Shared + 1);
	EXPECT_EQ(DerivedCache->RepConditionCount, Shared + 2);
	EXPECT_EQ(ConditionOf(NativeCache, Mirror), Shared + 1);
	EXPECT_EQ(NativeCache->RepConditionCount, Shared + 2);
	EXPECT_EQ(ConditionOf(ChildCache, Extra), Shared + 2);
	EXPECT_EQ(ChildCache->RepConditionCount, Shared + 3);

	// Lookups reach the base's entries, never a sibling's.
	EXPECT_NE(BaseCache->GetFromField(First), nullptr);
	EXPECT_EQ(DerivedCache->GetFromField(First), BaseCache->GetFromField(First));
	EXPECT_EQ(DerivedCache->FieldMap.Find((UField*)First), nullptr);
	EXPECT_EQ(DerivedCache->GetFromField(Mirror), nullptr);
	EXPECT_EQ(DerivedCache->GetFromField(Plain), nullptr);
	EXPECT_EQ(DerivedCache->GetFromField(PingOverride), nullptr);
	EXPECT_EQ(DerivedCache->GetFromIndex(BaseCache->FieldsBase), &BaseCache->Fields[0]);
	EXPECT_EQ(DerivedCache->GetFromIndex(DerivedCache->GetMaxIndex()), nullptr);

	// Replicated properties: the base's entries first, then the class's own
	// unless the class declaring them replicates natively (its script
	// subclass's own are handled generically again).
	EXPECT_EQ(RepPropertiesOf(BaseCache), InExportOrder({First, Second}));
	ASSERT_EQ(DerivedCache->RepProperties.Num, 4);
	for (INT i = 0; i < BaseCache->RepProperties.Num; i++)
		EXPECT_EQ(DerivedCache->RepProperties[i], BaseCache->RepProperties[i]) << i;
	EXPECT_EQ(RepPropertiesOf(DerivedCache), (std::vector<UField*>{RepPropertiesOf(BaseCache)[0], RepPropertiesOf(BaseCache)[1], FieldsOf(DerivedCache)[0], FieldsOf(DerivedCache)[1]}));
	EXPECT_EQ(RepPropertiesOf(NativeCache), RepPropertiesOf(BaseCache));
	EXPECT_EQ(RepPropertiesOf(ChildCache), (std::vector<UField*>{RepPropertiesOf(BaseCache)[0], RepPropertiesOf(BaseCache)[1], Extra}));
}

// A net member without an export of its own (one added after the load)
// has no net index: it is left out, and the numbering goes on without it.
TEST_F(ClassNetCacheTest, NetMembersWithoutIndicesAreLeftOut)
{
	UProperty* Late = AddProperty<UIntProperty>(Base, "Late", PF_Net);
	Late->ReplicationOffset = 0xFFFF; // a condition of its own
	FPlainTestArchive Relink;
	Base->Link(Relink, 0);
	ASSERT_TRUE(Base->NetMembers.ContainsItem(Late));
	ShareGamePackage();
	ASSERT_EQ(Map->ObjectToIndex(Late), INDEX_NONE);

	FClassNetCache* BaseCache = Map->GetClassNetCache(Base);
	FClassNetCache* DerivedCache = Map->GetClassNetCache(Derived);
	ASSERT_TRUE(BaseCache && DerivedCache);
	EXPECT_EQ(FieldsOf(BaseCache), InExportOrder({First, Second, Ping}));
	EXPECT_EQ(BaseCache->GetFromField(Late), nullptr);
	EXPECT_EQ(BaseCache->RepConditionCount, BaseCache->Super->RepConditionCount + 1);
	EXPECT_EQ(RepPropertiesOf(BaseCache), InExportOrder({First, Second}));
	EXPECT_EQ(DerivedCache->FieldsBase, BaseCache->FieldsBase + 3);
}

// A class whose base class has no net index gets no cache, and the map
// keeps none of the caches begun on the way (the class's own, and its
// base's when the base's base is the one missing).
TEST_F(ClassNetCacheTest, ClassOverABaseOutsideTheMapGetsNoCache)
{
	struct
	{
		const TCHAR* What;
		ULinkerLoad* NeverShared;
	} Cases[] = {
		{"the base class's package", Base->Loader},
		{"the base object class's package", UObject::GetClassObject()->Loader},
	};
	for (auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		UPackageMap* Fresh = NewMap();
		const DWORD Flags = Case.NeverShared->Summary.PackageFlags;
		Case.NeverShared->Summary.PackageFlags |= FPackageInfo::PKG_ServerSideOnly;
		Fresh->AddLinker(Derived->Loader);
		Case.NeverShared->Summary.PackageFlags = Flags;
		Fresh->Compute();
		ASSERT_NE(Fresh->ObjectToIndex(Derived), INDEX_NONE);
		EXPECT_EQ(Fresh->GetClassNetCache(Derived), nullptr);
		EXPECT_EQ(Fresh->GetClassNetCache(Native), nullptr);
		EXPECT_EQ(Fresh->ClassFieldIndices.Num(), 0);
		// Asking again builds nothing either.
		EXPECT_EQ(Fresh->GetClassNetCache(Derived), nullptr);
		EXPECT_EQ(Fresh->ClassFieldIndices.Num(), 0);
		UObject::DeleteObject(Fresh);
	}
}

// A property whose condition owner is mapped but in none of the caches
// along its class's bases refuses the class; the base's complete cache
// stays. Once the owner is one of the class's own, the class gets its
// cache after all.
TEST_F(ClassNetCacheTest, ConditionOwnerOutsideTheClassRefusesTheClass)
{
	ShareGamePackage();
	ASSERT_NE(Map->ObjectToIndex(Mirror), INDEX_NONE);
	Ammo->ReplicationOwner = Mirror;
	EXPECT_EQ(Map->GetClassNetCache(Derived), nullptr);
	EXPECT_EQ(Map->ClassFieldIndices.Find(Derived), nullptr);
	FClassNetCache* BaseCache = Map->GetClassNetCache(Base);
	ASSERT_NE(BaseCache, nullptr);
	EXPECT_EQ(Map->ClassFieldIndices.Num(), 2) << "the base's and the base object class's";
	EXPECT_EQ(BaseCache->Fields.Num, 3);

	Ammo->ReplicationOwner = Health;
	FClassNetCache* DerivedCache = Map->GetClassNetCache(Derived);
	ASSERT_NE(DerivedCache, nullptr);
	EXPECT_EQ(DerivedCache->Super, BaseCache);
	EXPECT_EQ(ConditionOf(DerivedCache, Health), BaseCache->RepConditionCount);
	EXPECT_EQ(ConditionOf(DerivedCache, Ammo), ConditionOf(DerivedCache, Health));
	EXPECT_EQ(DerivedCache->RepConditionCount, BaseCache->RepConditionCount + 1);
	EXPECT_EQ(DerivedCache->RepProperties.Num, 4);
}

// A condition owner without a net index counts as none: the property is
// sent under a condition of its own.
TEST_F(ClassNetCacheTest, ConditionOwnerWithoutIndexGivesAConditionOfItsOwn)
{
	UProperty* Loose = (UProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), UObject::GetTransientPackage(), FName("Loose"), 0);
	for (UProperty* Owner : {Loose, (UProperty*)nullptr})
	{
		SCOPED_TRACE(Owner ? "unexported owner" : "no owner");
		UPackageMap* Fresh = NewMap();
		ShareGamePackage(Fresh);
		Ammo->ReplicationOwner = Owner;
		FClassNetCache* DerivedCache = Fresh->GetClassNetCache(Derived);
		ASSERT_NE(DerivedCache, nullptr);
		const INT BaseCount = DerivedCache->Super->RepConditionCount;
		const INT AmmoCondition = ConditionOf(DerivedCache, Ammo);
		const INT HealthCondition = ConditionOf(DerivedCache, Health);
		EXPECT_GE(AmmoCondition, BaseCount);
		EXPECT_GE(HealthCondition, BaseCount);
		EXPECT_NE(AmmoCondition, HealthCondition);
		EXPECT_EQ(DerivedCache->RepConditionCount, BaseCount + 2);
		EXPECT_EQ(DerivedCache->RepProperties.Num, 4);
		UObject::DeleteObject(Fresh);
	}
}
