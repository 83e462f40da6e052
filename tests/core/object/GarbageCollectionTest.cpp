#include "core/script/ScriptTokens.h"
#include "devkit/script/ClassBuilder.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>

namespace
{
	INT DestroyCalls = 0;

	// A native object with two references and a name.
	class UGcNode : public UObject
	{
		DECLARE_CLASS(UGcNode, UObject, UObject)
	public:
		UObject* Ref;
		UObject* Other;
		FName Tag;
		UGcNode() {}
		void Destroy() override
		{
			DestroyCalls++;
			UObject::Destroy();
		}
		static void StaticConstructor(UObject* Defaults)
		{
			UClass* C = Defaults->Class;
			DeclareNativeProperty<UObjectProperty>(C, "Ref", offsetof(UGcNode, Ref), 0, UObject::GetClassObject());
			DeclareNativeProperty<UObjectProperty>(C, "Other", offsetof(UGcNode, Other), 0, UObject::GetClassObject());
			DeclareNativeProperty<UNameProperty>(C, "Tag", offsetof(UGcNode, Tag), 0);
		}
	};
	IMPLEMENT_CLASS_FULL(UGcNode, "CoreTest", "GcNode", 0, "System", &UGcNode::StaticConstructor)

	// An object whose walk ends in an error, as the checks of a half-loaded
	// object's data may end it.
	class UGcRefusingNode : public UGcNode
	{
		DECLARE_CLASS(UGcRefusingNode, UGcNode, UObject)
	public:
		UGcRefusingNode() {}
		void Serialize(FArchive& Ar) override
		{
			UGcNode::Serialize(Ar);
			if (!Ar.IsLoading && !Ar.IsSaving)
				Ar.IsError = 1;
		}
	};
	IMPLEMENT_CLASS(UGcRefusingNode, "CoreTest", "GcRefusingNode", 0)

	// An object that walks a list of its own while the archive has no
	// error, as a level walks its actors.
	class UGcListNode : public UGcNode
	{
		DECLARE_CLASS(UGcListNode, UGcNode, UObject)
	public:
		UObject* Listed[2];
		UGcListNode() {}
		void Serialize(FArchive& Ar) override
		{
			UGcNode::Serialize(Ar);
			for (INT i = 0; i < 2 && !Ar.IsError; i++)
				Ar.SerializeObjectRef(Listed[i]);
		}
	};
	IMPLEMENT_CLASS(UGcListNode, "CoreTest", "GcListNode", 0)

	struct GarbageCollection : public testing::Test
	{
		void SetUp() override
		{
			StartObjectSystem();
			DestroyCalls = 0;
			NoGarbageCollection = 0;
		}
		void TearDown() override { NoGarbageCollection = 0; }

		UGcNode* Node(const TCHAR* Name = nullptr, DWORD Flags = 0)
		{
			return (UGcNode*)UObject::ConstructObject(UGcNode::GetClassObject(), UObject::GetTransientPackage(),
				Name ? FName(Name, FNAME_Add) : FName(), Flags);
		}
	};

	// Remembers where an object sat, to tell whether it is still there.
	struct FSlot
	{
		UObject* Object;
		INT Index;
		explicit FSlot(UObject* O) : Object(O),
									 Index(O->Index) {}
		bool Alive() const { return UObject::GetObjectAt(Index) == Object; }
	};

	// Distinct name texts without a number, so that the objects spread over
	// the name hash.
	FString LetterName(INT i)
	{
		TCHAR Text[16] = "GcChain";
		INT At = 7;
		do
		{
			Text[At++] = (TCHAR)('a' + i % 26);
			i /= 26;
		} while (i);
		Text[At] = 0;
		return FString(Text);
	}

	bool NameExists(const TCHAR* Text)
	{
		return !FName(Text, FNAME_Find).IsNone();
	}
}

TEST_F(GarbageCollection, UnreachableChainFreedReachableKept)
{
	UGcNode* Root = Node();
	UGcNode* A = Node();
	UGcNode* B = Node();
	UGcNode* G1 = Node();
	UGcNode* G2 = Node();
	UGcNode* G3 = Node();
	Root->Ref = A;
	A->Ref = B;
	B->Ref = Root; // a cycle back to the root
	G1->Ref = G2;  // only the unreachable G1 reaches G2
	G2->Other = G1;
	G3->Ref = A; // an unreachable object that reaches a kept one
	UObject::AddToRoot(Root);
	FSlot Kept[] = {FSlot(Root), FSlot(A), FSlot(B)};
	FSlot Gone[] = {FSlot(G1), FSlot(G2), FSlot(G3)};

	UObject::CollectGarbage(OF_Native);
	for (FSlot& S : Kept)
		EXPECT_TRUE(S.Alive()) << S.Index;
	for (FSlot& S : Gone)
	{
		EXPECT_FALSE(S.Alive()) << S.Index;
		EXPECT_TRUE(FreeIndices.ContainsItem(S.Index));
	}
	EXPECT_EQ(DestroyCalls, 3) << "each collected object is destroyed once";
	EXPECT_EQ(A->Ref, B);

	// Off the root, the rest goes too.
	UObject::RemoveFromRoot(Root);
	UObject::CollectGarbage(OF_Native);
	for (FSlot& S : Kept)
		EXPECT_FALSE(S.Alive());
	EXPECT_EQ(DestroyCalls, 6);
}

// One object's walk that ends in an error does not end the walks after it:
// what they reference is kept.
TEST_F(GarbageCollection, AWalkThatEndsInAnErrorHidesNoOtherReferences)
{
	UGcNode* Root = Node();
	UGcNode* Refusing = (UGcNode*)UObject::ConstructObject(UGcRefusingNode::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	UGcListNode* Holder = (UGcListNode*)UObject::ConstructObject(UGcListNode::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	UGcNode* Held = Node();
	// The refusing object is walked before the holder (the native
	// properties' references are walked last declared first).
	Root->Other = Refusing;
	Root->Ref = Holder;
	Holder->Listed[1] = Held;
	UObject::AddToRoot(Root);
	FSlot Kept[] = {FSlot(Refusing), FSlot(Holder), FSlot(Held)};
	UObject::CollectGarbage(OF_Native);
	for (FSlot& S : Kept)
		EXPECT_TRUE(S.Alive()) << S.Index;
	EXPECT_EQ(Holder->Listed[1], Held);
	UObject::RemoveFromRoot(Root);
}

TEST_F(GarbageCollection, NativeAndClassObjectsSurviveWithWhatTheyReference)
{
	UGcNode* Native = Node(nullptr, OF_Native);
	UGcNode* FromNative = Node();
	Native->Ref = FromNative;

	// A class built as a load builds it: not native, referenced by nothing.
	UClass* Loaded = NewTestClass("GcLoadedClass", UObject::GetClassObject());
	UObjectProperty* Held = AddTestProperty<UObjectProperty>(Loaded, "Held");
	Held->ObjectClass = UObject::GetClassObject();
	FinishTestClass(Loaded);
	UGcNode* FromDefaults = Node();
	*(UObject**)(Loaded->Defaults + Held->Offset) = FromDefaults;
	UGcNode* FromCode = Node();
	FScriptBuilder().Byte(EX_ObjectConst).Object(FromCode).Byte(EX_NameConst).Name("GcCodeName").Install(Loaded);
	UGcNode* Lost = Node();

	FSlot Kept[] = {FSlot(Native), FSlot(FromNative), FSlot(Loaded), FSlot(Held), FSlot(FromDefaults), FSlot(FromCode)};
	FSlot Gone(Lost);
	UObject::CollectGarbage(OF_Native);
	for (FSlot& S : Kept)
		EXPECT_TRUE(S.Alive()) << S.Object->GetName();
	EXPECT_FALSE(Gone.Alive());
	EXPECT_TRUE(NameExists("GcCodeName")) << "a name inside bytecode is in use";
	for (TObjectIterator<UClass> It; It; ++It)
		EXPECT_TRUE(UObject::IsValidObject(*It));
}

TEST_F(GarbageCollection, ReferencesToDiscardedObjectsBecomeNull)
{
	UGcNode* Root = Node();
	UGcNode* Discarded = Node();
	Discarded->SetFlags(OF_Discarded);
	Root->Ref = Discarded;
	Root->Other = Root;
	UObject::AddToRoot(Root);
	UClass* Coded = NewTestClass("GcCodedClass", UObject::GetClassObject());
	FinishTestClass(Coded);
	FScriptBuilder().Byte(EX_ObjectConst).Object(Discarded).Install(Coded);
	FSlot Slot(Discarded);

	UObject::CollectGarbage(OF_Native);
	EXPECT_EQ(Root->Ref, nullptr);
	EXPECT_EQ(Root->Other, Root);
	uint32_t Address = 0xFFFFFFFF;
	memcpy(&Address, Coded->Script + 1, 4);
	EXPECT_EQ(Address, 0u) << "inside bytecode too";
	EXPECT_FALSE(Slot.Alive());
}

TEST_F(GarbageCollection, NamesOnlyCollectedObjectsUsedArePurged)
{
	UGcNode* Kept = Node("GcKeptName");
	Kept->Tag = FName("GcTagName", FNAME_Add);
	UObject::AddToRoot(Kept);
	UGcNode* Lost = Node("GcLonelyName");
	Lost->Tag = FName("GcLostTagName", FNAME_Add);
	FName::FindOrAddWithFlags("GcNativeName", NOF_Native);
	FName("GcUnusedName", FNAME_Add);
	INT FreeBefore = FName::GetFreeListCount();

	UObject::CollectGarbage(OF_Native);
	EXPECT_TRUE(NameExists("GcKeptName"));
	EXPECT_TRUE(NameExists("GcTagName"));
	EXPECT_TRUE(NameExists("GcNativeName"));
	EXPECT_NE(FName::GetEntry(NAME_None)->Text, nullptr);
	EXPECT_TRUE(NameExists("GcNode")) << "a class's name";
	EXPECT_FALSE(NameExists("GcLonelyName"));
	EXPECT_FALSE(NameExists("GcLostTagName"));
	EXPECT_FALSE(NameExists("GcUnusedName"));
	EXPECT_EQ(FName::GetFreeListCount(), FreeBefore + 3);
}

TEST_F(GarbageCollection, NoGcKeepsEverything)
{
	UGcNode* Lost = Node("GcNoGcName");
	FSlot Slot(Lost);
	NoGarbageCollection = 1;
	UObject::CollectGarbage(OF_Native);
	EXPECT_TRUE(Slot.Alive());
	EXPECT_TRUE(Lost->GetFlags() & OF_Unreached) << "the marks stay until the next collection";
	EXPECT_TRUE(NameExists("GcNoGcName"));
	EXPECT_EQ(DestroyCalls, 0);
	NoGarbageCollection = 0;
	UObject::CollectGarbage(OF_Native);
	EXPECT_FALSE(Slot.Alive());
}

TEST_F(GarbageCollection, KeepClassesKeepTheirObjectsAndWhatTheyReference)
{
	UGcNode* Kept = Node();
	UObject* Referenced = UObject::ConstructObject(UTextBuffer::GetClassObject(), UObject::GetTransientPackage(), FName());
	UObject* Lost = UObject::ConstructObject(UTextBuffer::GetClassObject(), UObject::GetTransientPackage(), FName());
	Kept->Ref = Referenced;
	FSlot Slots[] = {FSlot(Kept), FSlot(Referenced), FSlot(Lost)};
	TArray<UClass*> KeepClasses;
	KeepClasses.AddItem(UGcNode::GetClassObject());
	UObject::CollectGarbage(OF_Native, &KeepClasses);
	EXPECT_TRUE(Slots[0].Alive());
	EXPECT_TRUE(Slots[1].Alive());
	EXPECT_FALSE(Slots[2].Alive());
}

TEST_F(GarbageCollection, LongChainsNeedNoRecursion)
{
	const INT Count = 20000;
	UGcNode* Head = Node();
	UGcNode* Last = Head;
	for (INT i = 1; i < Count; i++)
	{
		UGcNode* N = Node(*LetterName(i));
		Last->Ref = N;
		Last = N;
	}
	FSlot Tail(Last);
	UObject::AddToRoot(Head);
	UObject::CollectGarbage(OF_Native);
	EXPECT_TRUE(Tail.Alive());
	EXPECT_EQ(DestroyCalls, 0);
	UObject::RemoveFromRoot(Head);
	UObject::CollectGarbage(OF_Native);
	EXPECT_FALSE(Tail.Alive());
	EXPECT_EQ(DestroyCalls, Count);
}

// A reference kept from an object system since dropped may point at
// memory that now holds part of another object: its class field then
// points at a live object that is no class, which must not be followed as
// one.
TEST_F(GarbageCollection, AStaleReferenceWhoseClassIsALiveNonClassObjectIsNoObject)
{
	UGcNode* Live = Node("NoClass");
	Live->Ref = Live;
	Live->Other = Live;
	alignas(16) BYTE Stale[sizeof(UObject)] = {};
	UObject* Ref = (UObject*)Stale;
	Ref->Index = -1;
	Ref->Class = (UClass*)Live;
	EXPECT_FALSE(UObject::IsValidObject(Ref));
}
