#include "tests/ui/support/UiRuntime.h"
#include "tests/support/CountingAllocator.h"
#include "ui/text/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
	// Has the reader give the document a string table of the id with the
	// entries (id, text) in order; a table id of 0 gives none.
	void ReadStringTable(FUiRuntimeScope& Scope, DWORD TableId, std::vector<std::pair<DWORD, std::u16string>> Entries)
	{
		Scope.Reader.Fill = [TableId, Entries](OrvelProject& Document) {
			if (TableId == 0)
				return;
			OrvelStringTable* Table = GetFactorySet()->CreateStringTable();
			Table->Id = TableId;
			Table->ReserveEntries((INT)Entries.size());
			for (const auto& [Id, Text] : Entries)
			{
				OrvelStringEntry* Entry = GetFactorySet()->CreateStringEntry();
				Entry->Id = Id;
				Entry->Text = OrvelWideString(Text.begin(), Text.end());
				Table->AddEntry(Entry);
			}
			Document.SetStringTable(Table);
		};
	}

	std::u16string Found(DWORD TableId, DWORD EntryId)
	{
		const OrvelStringEntry* Entry = GetStringTables()->Find({TableId, EntryId});
		return Entry ? std::u16string(Entry->Text.begin(), Entry->Text.end()) : u"-";
	}
}

TEST(UiStringTables, AnOpenDocumentsTableIsFoundUntilItCloses)
{
	FCountingAllocator Count;
	{
		FUiRuntimeScope Scope;
		ReadStringTable(Scope, 7, {{1, u"First"}, {1, u"Shadowed"}, {2, u"Second"}});
		OrvelProject* First = Scope.Open("ORVEL/First.mgb");
		ReadStringTable(Scope, 0, {});
		OrvelProject* Plain = Scope.Open("ORVEL/Plain.mgb");
		ReadStringTable(Scope, 7, {{1, u"Later"}, {3, u"Third"}});
		OrvelProject* Later = Scope.Open("ORVEL/Later.mgb");
		ASSERT_TRUE(First && Plain && Later);
		EXPECT_EQ(GetStringTables()->GetTableCount(), 2);

		// The first table of the id decides, even when it lacks the entry.
		EXPECT_EQ(Found(7, 1), u"First");
		EXPECT_EQ(Found(7, 2), u"Second");
		EXPECT_EQ(Found(7, 3), u"-");
		EXPECT_EQ(Found(8, 1), u"-");

		OrvelText Text;
		Text.SetText(u"Own");
		EXPECT_EQ(Text.SetStringEntry({7, 2}), GetStringTables()->Find({7, 2}));
		EXPECT_TRUE(Text.OwnString.empty());
		// A key that finds nothing drops the entry and keeps the string.
		Text.SetText(u"Own");
		EXPECT_EQ(Text.SetStringEntry({9, 2}), nullptr);
		EXPECT_EQ(Text.StringEntry, nullptr);
		EXPECT_EQ(Text.OwnString, u"Own");

		Scope.Runtime().CloseDocument(&First);
		EXPECT_EQ(Found(7, 1), u"Later");
		EXPECT_EQ(Found(7, 3), u"Third");
		Scope.Runtime().CloseDocument(&Plain);
		Scope.Runtime().CloseDocument(&Later);
		EXPECT_EQ(GetStringTables()->GetTableCount(), 0);
		EXPECT_EQ(Found(7, 1), u"-");

		// Destroying the runtime with a document open leaves no list.
		ReadStringTable(Scope, 5, {{1, u"Open"}});
		ASSERT_NE(Scope.Open("ORVEL/Open.mgb"), nullptr);
	}
	EXPECT_EQ(GetStringTables(), nullptr);
	EXPECT_EQ(Count.Live, 0);
}
