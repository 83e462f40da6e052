// Animation sequence records: their stored order, damaged counts, and the
// conversion of notifies that name a script function into notify objects.
#include "devkit/serialize/IndexedArchive.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/AnimSequence.h"
#include "tests/engine/mesh/StaticMeshBytes.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	using TinyMesh::FBytes;

	struct AnimSequenceTest : public testing::Test
	{
		UPackage* Anims = nullptr;
		FIndexTables Tables;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Anims = UObject::CreatePackage(nullptr, "Anims");
		}
		void TearDown() override
		{
			Tables.Names.Empty();
			Tables.Objects.Empty();
			StopPackageSystem();
		}
		std::string Written(FAnimSequenceRecord& S)
		{
			TArray<BYTE> Bytes;
			FIndexedWriter Writer(Bytes, Tables);
			Writer << S;
			return std::string((const char*)Bytes.GetData(), Bytes.Num);
		}
		static std::string Text(const FBytes& B) { return std::string((const char*)B.Out.GetData(), B.Out.Num); }
		INT Count(UClass* Class)
		{
			INT N = 0;
			for (FObjectIterator It(Class); It; ++It)
				N++;
			return N;
		}
	};
}

// Without groups and notifies a record is value B, the byte, value A, the
// name, a zero count, SeqStart, the frame count, a zero count and the rate.
TEST_F(AnimSequenceTest, ARecordIsStoredInItsOwnOrder)
{
	FAnimSequenceRecord S;
	S.Name = FName("Run");
	S.SeqStart = 0x01020304;
	S.NumFrames = 31;
	S.Rate = 30.f;
	S.SeqValueA = -7;
	S.SeqValueB = 1500.f;
	S.SeqByte = 4;
	FBytes Want(Tables, 24);
	Want.Float(1500.f);
	Want.Byte(4);
	Want.Int(-7);
	Want.Name("Run");
	Want.Index(0);
	Want.Int(0x01020304);
	Want.Int(31);
	Want.Index(0);
	Want.Float(30.f);
	EXPECT_EQ(Written(S), Text(Want));

	// With a group and a notify, read back whole; the entry's object is
	// its own reference.
	auto* Notify = (UAnimNotify*)UObject::ConstructObject(UAnimNotify::GetClassObject(), Anims, FName("Step"), 0);
	S.Groups.AddItem(FName("Moving"));
	FAnimNotifyEntry E;
	E.Time = 0.25f;
	E.Function = FName("FootDown");
	E.Notify = Notify;
	S.Notifys.AddItem(E);
	const std::string Bytes = Written(S);
	TArray<BYTE> Stored;
	for (char c : Bytes)
		Stored.AddItem((BYTE)c);
	FIndexedReader Reader(Stored, Tables);
	FAnimSequenceRecord Back;
	Reader << Back;
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), Stored.Num);
	EXPECT_EQ(Back.Name, S.Name);
	ASSERT_EQ(Back.Groups.Num, 1);
	EXPECT_EQ(Back.Groups[0], FName("Moving"));
	ASSERT_EQ(Back.Notifys.Num, 1);
	EXPECT_EQ(Back.Notifys[0].Time, 0.25f);
	EXPECT_EQ(Back.Notifys[0].Function, FName("FootDown"));
	EXPECT_EQ(Back.Notifys[0].Notify, Notify);
	EXPECT_EQ(Back.SeqValueB, 1500.f);
	EXPECT_EQ(Back.SeqByte, 4);
	EXPECT_EQ(Back.Rate, 30.f);

	// A named record: the name, then its six words in order.
	FAnimNamedRecord R;
	R.Name = FName("Extra");
	for (INT i = 0; i < 6; i++)
		R.Values[i] = 0x100u + (DWORD)i;
	TArray<BYTE> Named;
	FIndexedWriter NamedWriter(Named, Tables);
	NamedWriter << R;
	FBytes WantNamed(Tables, 24);
	WantNamed.Name("Extra");
	for (INT i = 0; i < 6; i++)
		WantNamed.Dword(0x100u + (DWORD)i);
	EXPECT_EQ(std::string((const char*)Named.GetData(), Named.Num), Text(WantNamed));
}

// A notify count past the end is refused before any entry is made; an
// entry read over an old one starts zeroed (an object reference to
// something that is not a notify loads as none).
TEST_F(AnimSequenceTest, DamagedCountsAreRefused)
{
	FBytes B(Tables, 24);
	B.Float(1.f);
	B.Byte(0);
	B.Int(0);
	B.Name("Run");
	B.Index(0);
	B.Int(0);
	B.Int(3);
	B.Index(5000);
	FAnimSequenceRecord S;
	FIndexedReader Reader(B.Out, Tables);
	Reader << S;
	EXPECT_TRUE(Reader.IsError);
	EXPECT_EQ(S.Notifys.Num, 0);
	EXPECT_EQ(S.Notifys.Max, 0);

	FBytes One(Tables, 24);
	One.Float(1.f);
	One.Byte(0);
	One.Int(0);
	One.Name("Run");
	One.Index(0);
	One.Int(0);
	One.Int(3);
	One.Index(1);
	One.Float(0.5f);
	One.Name(nullptr);
	One.Object(Anims);
	One.Float(20.f);
	FAnimSequenceRecord Old;
	Old.Notifys.AddItem(FAnimNotifyEntry{0.9f, FName("Old"), nullptr});
	FIndexedReader OneReader(One.Out, Tables);
	OneReader << Old;
	EXPECT_FALSE(OneReader.IsError);
	ASSERT_EQ(Old.Notifys.Num, 1);
	EXPECT_EQ(Old.Notifys[0].Time, 0.5f);
	EXPECT_EQ(Old.Notifys[0].Function, FName());
	EXPECT_EQ(Old.Notifys[0].Notify, nullptr);
	EXPECT_EQ(Old.Rate, 20.f);
}

// Of three notifies the second names a function: it alone gets a script
// notify, made in the outer with flags 4, and gives up its name; a second
// conversion makes none.
TEST_F(AnimSequenceTest, NotifiesNamingAFunctionBecomeScriptNotifies)
{
	auto* Kept = (UAnimNotify*)UObject::ConstructObject(UAnimNotify::GetClassObject(), Anims, FName("Kept"), 0);
	FAnimSequenceRecord S;
	S.Notifys.AddItem(FAnimNotifyEntry{0.1f, FName(), Kept});
	S.Notifys.AddItem(FAnimNotifyEntry{0.5f, FName("PlayFootStep"), nullptr});
	S.Notifys.AddItem(FAnimNotifyEntry{0.9f, FName(), nullptr});
	const INT Before = Count(UAnimNotify_Script::GetClassObject());
	ConvertSequenceNotifies(S, Anims);
	EXPECT_EQ(Count(UAnimNotify_Script::GetClassObject()), Before + 1);
	EXPECT_EQ(S.Notifys[0].Notify, Kept);
	EXPECT_EQ(S.Notifys[2].Notify, nullptr);
	auto* Made = Cast<UAnimNotify_Script>(S.Notifys[1].Notify);
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->FunctionName, FName("PlayFootStep"));
	EXPECT_EQ(Made->GetOuter(), Anims);
	EXPECT_EQ(Made->GetFlags() & 0xFFFFu, 4u);
	EXPECT_EQ(S.Notifys[1].Function, FName());
	EXPECT_EQ(S.Notifys[1].Time, 0.5f);
	ConvertSequenceNotifies(S, Anims);
	EXPECT_EQ(Count(UAnimNotify_Script::GetClassObject()), Before + 1);
	EXPECT_EQ(S.Notifys[1].Notify, Made);
}
