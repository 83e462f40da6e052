// A native class's member list lays out its script part: named properties
// at the native offsets, script-only ones in the reserves, and a class
// whose script part disagrees is refused with a message naming both.
#include "core/base/CoreGlobals.h"
#include "core/math/Vector.h"
#include "devkit/script/ClassBuilder.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <functional>
#include <string>

namespace
{
	// A native layout with every kind of entry: members, a byte run, a
	// flag word with named and unnamed bits, and a reserve for pointers.
	struct UListedThing : public UObject
	{
		BYTE Mode;
		BYTE ByteRun[3];
		DWORD Flags;
		INT Count;
		FVector Spot;
		UObject* Ref;
		BYTE PointerRun[16];
		TArray<INT> Values;
		FLOAT Scale;
	};

	const FNativeMember ListedRows[] = {
		NATIVE_MEMBER_ROW(UListedThing, Mode, NMK_Byte, nullptr)
			NATIVE_RESERVE_ROW(UListedThing, ByteRun)
				NATIVE_FLAGWORD_ROW(UListedThing, Flags)
					NATIVE_BOOL_ROW(UListedThing, bFirst, Flags, 2)
						NATIVE_BOOL_ROW(UListedThing, bSecond, Flags, 5)
							NATIVE_MEMBER_ROW(UListedThing, Count, NMK_Int, nullptr)
								NATIVE_MEMBER_ROW(UListedThing, Spot, NMK_Struct, "Vector")
									NATIVE_MEMBER_ROW(UListedThing, Ref, NMK_Object, nullptr)
										NATIVE_RESERVE_ROW(UListedThing, PointerRun)
											NATIVE_ARRAY_ROW(UListedThing, Values, NMK_Int)
												NATIVE_MEMBER_ROW(UListedThing, Scale, NMK_Float, nullptr)};
	const FNativeMemberList ListedMembers = {"ListedThing", (INT)sizeof(UListedThing), ListedRows, (INT)(sizeof(ListedRows) / sizeof(ListedRows[0]))};

	// Keeps the warnings a link gives.
	struct FMemberWarnings : public FFeedbackContext
	{
		std::string Text;
		void Serialize(const TCHAR* Data, EName) override
		{
			Text += Data;
			Text += "\n";
		}
		UBOOL YesNo(const TCHAR*) override { return 0; }
	};

	struct NativeMembers : public testing::Test
	{
		UStruct* Vector = nullptr;
		void SetUp() override
		{
			StartObjectSystem();
			FPlainTestArchive Plain;
			Vector = NewTestStruct("Vector");
			for (const TCHAR* C : {"X", "Y", "Z"})
				AddTestProperty<UFloatProperty>(Vector, C);
			Vector->Link(Plain, 1);
		}

		// The script part as the native class declares it, with script-only
		// properties in the byte run, the flag word and the pointer run.
		// Before each property is added, Hook may add its own there; it
		// answers true to leave the usual one out.
		using FHook = std::function<bool(UClass*, const std::string& Next)>;
		UClass* MakeClass(const FHook& Hook = nullptr, const TCHAR* Name = "ListedThing")
		{
			UClass* C = NewTestClass(Name, UObject::GetClassObject());
			C->NativeMembers = &ListedMembers;
			auto Add = [&](const TCHAR* PropertyName, const std::function<void()>& AddIt) {
				if (!Hook || !Hook(C, PropertyName))
					AddIt();
			};
			for (const TCHAR* Byte : {"Mode", "ScriptByteA", "ScriptByteB"})
				Add(Byte, [&] { AddTestProperty<UByteProperty>(C, Byte); });
			for (const TCHAR* Bool : {"bScriptZero", "bScriptOne", "bFirst", "bScriptThree", "bSecond"})
				Add(Bool, [&] { AddTestProperty<UBoolProperty>(C, Bool); });
			Add("Count", [&] { AddTestProperty<UIntProperty>(C, "Count"); });
			Add("Spot", [&] { AddTestProperty<UStructProperty>(C, "Spot")->StructType = Vector; });
			for (const TCHAR* Ref : {"Ref", "ScriptRef"})
				Add(Ref, [&] { AddTestProperty<UObjectProperty>(C, Ref)->ObjectClass = UObject::GetClassObject(); });
			Add("ScriptInt", [&] { AddTestProperty<UIntProperty>(C, "ScriptInt"); });
			Add("Values", [&] {
				UArrayProperty* Values = AddTestProperty<UArrayProperty>(C, "Values");
				Values->ElementProperty = MakeElementProperty<UIntProperty>(Values, "IntProperty0");
			});
			Add("Scale", [&] { AddTestProperty<UFloatProperty>(C, "Scale"); });
			return C;
		}

		UProperty* Find(UClass* C, const TCHAR* Name) { return FindField<UProperty>(C, Name); }

		// Links the class; answers the warnings it gave.
		std::string Link(UClass* C, bool& Refused)
		{
			FMemberWarnings Warnings;
			FFeedbackContext* Saved = GlobalWarn;
			GlobalWarn = &Warnings;
			FPlainTestArchive Ar;
			C->Link(Ar, 1);
			GlobalWarn = Saved;
			Refused = Ar.IsError != 0;
			return Warnings.Text;
		}
	};
}

TEST_F(NativeMembers, NamedAtNativeOffsetsScriptOnlyInReserves)
{
	UClass* C = MakeClass();
	bool Refused = true;
	EXPECT_EQ(Link(C, Refused), "");
	ASSERT_FALSE(Refused);
	EXPECT_EQ(C->GetDataSize(), (INT)sizeof(UListedThing));
	const struct
	{
		const TCHAR* Name;
		size_t Offset;
		INT Size;
	} Named[] = {
		{"Mode", offsetof(UListedThing, Mode), 1},
		{"Count", offsetof(UListedThing, Count), 4},
		{"Spot", offsetof(UListedThing, Spot), 16}, // 12 in files
		{"Ref", offsetof(UListedThing, Ref), 8},
		{"Values", offsetof(UListedThing, Values), 16},
		{"Scale", offsetof(UListedThing, Scale), 4},
	};
	for (const auto& N : Named)
	{
		SCOPED_TRACE(N.Name);
		EXPECT_EQ(Find(C, N.Name)->Offset, (INT)N.Offset);
		EXPECT_EQ(Find(C, N.Name)->GetSize(), N.Size);
	}
	// Script-only bytes fill the byte run; script-only pointers and ints
	// the pointer run, each aligned.
	EXPECT_EQ(Find(C, "ScriptByteA")->Offset, (INT)offsetof(UListedThing, ByteRun));
	EXPECT_EQ(Find(C, "ScriptByteB")->Offset, (INT)offsetof(UListedThing, ByteRun) + 1);
	EXPECT_EQ(Find(C, "ScriptRef")->Offset, (INT)offsetof(UListedThing, PointerRun));
	EXPECT_EQ(Find(C, "ScriptInt")->Offset, (INT)offsetof(UListedThing, PointerRun) + 8);
	// Bools: named ones at their bits, unnamed ones on the free bits around.
	const struct
	{
		const TCHAR* Name;
		DWORD Bit;
	} Bools[] = {{"bScriptZero", 1u << 0}, {"bScriptOne", 1u << 1}, {"bFirst", 1u << 2}, {"bScriptThree", 1u << 3}, {"bSecond", 1u << 5}};
	for (const auto& B : Bools)
	{
		SCOPED_TRACE(B.Name);
		UBoolProperty* P = (UBoolProperty*)Find(C, B.Name);
		EXPECT_EQ(P->Offset, (INT)offsetof(UListedThing, Flags));
		EXPECT_EQ(P->ValueBit, B.Bit);
	}
}

TEST_F(NativeMembers, DisagreeingOrUnfittingPropertiesRefuseTheClass)
{
	// Each case adds a property before the usual one named At, or in its
	// place.
	const struct
	{
		const char* What;
		const char* At;
		bool Replace;
		std::function<void(UClass*)> Add;
		const char* Property;
	} Cases[] = {
		{"wrong kind", "Count", true, [](UClass* C) { AddTestProperty<UFloatProperty>(C, "Count"); }, "Count"},
		{"wrong size", "Count", true, [](UClass* C) { AddTestProperty<UIntProperty>(C, "Count", 0, 2); }, "Count"},
		{"struct of another size", "Spot", true,
			[](UClass* C) {
				FPlainTestArchive Plain;
				UStruct* Small = NewTestStruct("SmallSpot");
				AddTestProperty<UIntProperty>(Small, "A");
				Small->Link(Plain, 1);
				AddTestProperty<UStructProperty>(C, "Spot")->StructType = Small;
			},
			"Spot"},
		{"array of another element kind", "Values", true,
			[](UClass* C) {
				UArrayProperty* Values = AddTestProperty<UArrayProperty>(C, "Values");
				Values->ElementProperty = MakeElementProperty<UFloatProperty>(Values, "FloatProperty0");
			},
			"Values"},
		{"script-only string too large for the byte run", "bScriptZero", false, [](UClass* C) { AddTestProperty<UStrProperty>(C, "ScriptText"); }, "ScriptText"},
		{"script-only member where no reserve follows", "Spot", false, [](UClass* C) { AddTestProperty<UIntProperty>(C, "ScriptAfterCount"); }, "ScriptAfterCount"},
		{"script-only bool on a named bit", "bSecond", false,
			[](UClass* C) {
				AddTestProperty<UBoolProperty>(C, "bScriptFour");
				AddTestProperty<UBoolProperty>(C, "bScriptFive");
			},
			"bScriptFive"},
		{"pointer run overfull", "Values", false, [](UClass* C) { AddTestProperty<UObjectProperty>(C, "ScriptRefTwo")->ObjectClass = UObject::GetClassObject(); }, "ScriptRefTwo"},
	};
	INT Number = 0;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		const std::string ClassName = "RefusedThing" + std::to_string(Number++);
		UClass* C = MakeClass(
			[&](UClass* Owner, const std::string& Next) {
				if (Next != Case.At)
					return false;
				Case.Add(Owner);
				return Case.Replace;
			},
			ClassName.c_str());
		bool Refused = false;
		std::string Warning = Link(C, Refused);
		EXPECT_TRUE(Refused);
		EXPECT_NE(Warning.find(ClassName + " refused"), std::string::npos) << Warning;
		EXPECT_NE(Warning.find(std::string("property ") + Case.Property + " "), std::string::npos) << Warning;
	}
}

namespace
{
	// A native array of two-word records.
	struct FListedPair
	{
		INT A;
		INT B;
	};
	struct UPairedThing : public UObject
	{
		TArray<FListedPair> Pairs;
	};
	const FNativeMember PairedRows[] = {NATIVE_STRUCT_ARRAY_ROW(UPairedThing, Pairs, "ListedPair")};
	const FNativeMemberList PairedMembers = {"PairedThing", (INT)sizeof(UPairedThing), PairedRows, 1};
}

TEST_F(NativeMembers, ArraysOfStructsMustAgreeOnTheElementSize)
{
	// The array steps by the script struct's size; native code by its own.
	// A script struct of the right name but fewer words is refused.
	const struct
	{
		INT Words;
		bool Refused;
	} Cases[] = {{2, false}, {1, true}, {3, true}};
	INT Number = 0;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Words);
		FPlainTestArchive Plain;
		const std::string StructName = "ListedPair";
		UStruct* Pair = NewTestStruct(StructName.c_str());
		for (INT i = 0; i < Case.Words; i++)
			AddTestProperty<UIntProperty>(Pair, ("W" + std::to_string(i)).c_str());
		Pair->Link(Plain, 1);
		const std::string ClassName = "PairedThing" + std::to_string(Number++);
		UClass* C = NewTestClass(ClassName.c_str(), UObject::GetClassObject());
		C->NativeMembers = &PairedMembers;
		UArrayProperty* Pairs = AddTestProperty<UArrayProperty>(C, "Pairs");
		UStructProperty* Element = MakeElementProperty<UStructProperty>(Pairs, "StructProperty0");
		Element->StructType = Pair;
		Pairs->ElementProperty = Element;
		bool Refused = false;
		const std::string Warning = Link(C, Refused);
		EXPECT_EQ(Refused, Case.Refused) << Warning;
		if (Case.Refused)
		{
			EXPECT_NE(Warning.find("property Pairs "), std::string::npos) << Warning;
		}
	}
}
