// Every native class's member list, the engine's and the game's, with the
// lists of the classes it derives from: no two packed bools of one flag
// word share a bit, every bool lies in a flag word of the chain, and no two
// other members overlap (packed flags are placed by name, so nothing else
// keeps two names off one bit).
#include "engine/game_engine/EngineClasses.h"
#include "game/glue/GamePackages.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
	// The rows of Class's list and of its bases' lists, with the class each
	// came from.
	std::vector<std::pair<const FNativeMember*, UClass*>> ChainRows(UClass* Class)
	{
		std::vector<std::pair<const FNativeMember*, UClass*>> Rows;
		for (UClass* C = Class; C; C = C->GetSuperClass())
			if (const FNativeMemberList* List = C->NativeMembers)
				for (INT i = 0; i < List->Count; i++)
					Rows.push_back({&List->Members[i], C});
		return Rows;
	}

	// What is wrong with the chain's members, one line each.
	std::string Clashes(UClass* Class)
	{
		std::string Out;
		const auto Rows = ChainRows(Class);
		std::map<std::pair<INT, DWORD>, std::string> Bits;
		std::map<INT, bool> Words;
		for (const auto& [M, Owner] : Rows)
			if (M->Kind == NMK_FlagWord)
				Words[M->Offset] = true;
		for (size_t i = 0; i < Rows.size(); i++)
		{
			const FNativeMember* M = Rows[i].first;
			const std::string Name = std::string(Rows[i].second->GetName()) + "." + M->Name;
			if (M->Kind == NMK_Bool)
			{
				if (!Words.count(M->Offset))
					Out += Name + " lies in no flag word\n";
				for (DWORD Bit = 1; Bit; Bit <<= 1)
					if (M->Bit & Bit)
					{
						auto [It, New] = Bits.insert({{M->Offset, Bit}, Name});
						if (!New)
							Out += Name + " shares its bit with " + It->second + "\n";
					}
				continue;
			}
			for (size_t j = i + 1; j < Rows.size(); j++)
			{
				const FNativeMember* N = Rows[j].first;
				if (N->Kind == NMK_Bool)
					continue;
				if (M->Offset < N->Offset + N->Size && N->Offset < M->Offset + M->Size)
					Out += Name + " overlaps " + Rows[j].second->GetName() + "." + N->Name + "\n";
			}
		}
		return Out;
	}
}

TEST(NativeMemberLists, NoTwoMembersOfAClassShareABitOrBytes)
{
	StartPackageSystem();
	RegisterEngineClasses();
	std::vector<UClass*> Classes;
	for (INT i = 0; i < EngineClassCount; i++)
		Classes.push_back(EngineClassAccessors[i]());
	for (const FNativePackage* Package : GamePackages)
		for (INT i = 0; i < Package->ClassCount; i++)
			Classes.push_back(Package->Classes[i]());
	INT Listed = 0;
	for (UClass* Class : Classes)
	{
		if (!Class || !Class->NativeMembers)
			continue;
		Listed++;
		EXPECT_EQ(Clashes(Class), "") << Class->GetName();
	}
	EXPECT_GT(Listed, EngineClassCount / 2);

	// The check itself: two bools of one word on one bit, a bool outside
	// any word, and two members over the same bytes are named.
	static const FNativeMember Bad[] = {
		{"Word", 8, NMK_FlagWord, 4, 0, nullptr, 0, 0},
		{"bA", 8, NMK_Bool, 4, 1u << 3, nullptr, 0, 0},
		{"bB", 8, NMK_Bool, 4, 1u << 3, nullptr, 0, 0},
		{"bStray", 12, NMK_Bool, 4, 1, nullptr, 0, 0},
		{"Value", 16, NMK_Int, 4, 0, nullptr, 0, 0},
		{"Over", 18, NMK_Byte, 1, 0, nullptr, 0, 0},
	};
	static const FNativeMemberList BadList = {"Bad", 24, Bad, 6};
	UClass* Probe = UPkgThing::GetClassObject();
	const FNativeMemberList* Kept = Probe->NativeMembers;
	Probe->NativeMembers = &BadList;
	const std::string Found = Clashes(Probe);
	Probe->NativeMembers = Kept;
	EXPECT_NE(Found.find("PkgThing.bB shares its bit with PkgThing.bA"), std::string::npos) << Found;
	EXPECT_NE(Found.find("PkgThing.bStray lies in no flag word"), std::string::npos) << Found;
	EXPECT_NE(Found.find("PkgThing.Value overlaps PkgThing.Over"), std::string::npos) << Found;
	StopPackageSystem();
}
