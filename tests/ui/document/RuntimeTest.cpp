/*
 * Opens, finds and closes documents through the runtime, and resolves references that name a
 * document by its path and a symbol by its id. The scope's reader decides how an open turns out:
 * it can be absent or fail, and its Fill function puts contents into the document being read.
 * Listeners that write when they are destroyed show which documents went and in what order, and a
 * counting allocator shows whether blocks stayed behind. Documents made directly by the factory
 * set do not join the runtime's list, so the tests delete those themselves.
 */
#include "tests/ui/support/UiRuntime.h"
#include "tests/support/CountingAllocator.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/ElementKind.h"
#include "ui/text/StringTable.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	// A page listener that notes in a log when it goes (with its page's
	// document).
	class FGoneNote : public FUiPageLog
	{
	public:
		using FUiPageLog::FUiPageLog;
		// The trailing space keeps the names apart, so three documents that go in turn read "C B A
		// ".
		~FGoneNote() override { Log += Name + " "; }
	};

	// A reader's fill: the document gets a name, a design size and a page
	// of id 1 whose listener notes when it goes.
	void FillNamedDocument(OrvelProject& Document, std::string& Gone, const std::string& Name)
	{
		Document.SetName(Name.c_str());
		Document.DesignWidth = 480;
		Document.DesignHeight = 272;
		OrvelPage* Page = static_cast<OrvelPage*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_PAGE));
		Page->Id = 1;
		Page->AddInstance(GetFactorySet()->CreateInstance(ORVEL_KIND_BUTTONINST));
		// No reference is kept here, so the listener lives as long as the page holds it. Name is
		// also the document's name, so the log tells which document went.
		Page->AddListener(new FGoneNote(Gone, Name));
		Document.AddSymbol(Page);
	}
}

TEST(UiRuntimeOpen, OpenDocumentAtFailsWithoutLeavingADocument)
{
	// ReaderOpen is what the reader answers when it opens the file, and a nonzero answer comes
	// back unchanged as Error. The first two cases leave it at 0, so their codes 7 and 1 do not
	// come from that answer.
	const struct
	{
		const char* Name;
		const char* Path;
		bool NoReader;
		INT ReaderOpen;
		INT Error;
		INT ReadersMade;
	} Cases[] = {
		{"an mgm file is refused before any reader", "ORVEL/Menu.MGM", false, 0, 7, 0},
		{"no reader", "ORVEL/Menu.mgb", true, 0, 1, 0},
		{"the reader's wrong magic", "ORVEL/Menu.mgb", false, 4, 4, 1},
		{"the reader's missing file", "ORVEL/Menu.mgb", false, 2, 2, 1},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FUiRuntimeScope Scope;
		std::string Gone;
		// With one document already open, a failed open can be seen to leave the list as it was.
		// It is opened before Count is made, so that the final 0 speaks for the failed open alone.
		ASSERT_NE(Scope.Open("ORVEL/First.mgb"), nullptr);
		FCountingAllocator Count;
		Scope.Reader.NoReader = Case.NoReader;
		Scope.Reader.OpenResult = Case.ReaderOpen;
		Scope.Reader.Fill = [&Gone](OrvelProject& Document) { FillNamedDocument(Document, Gone, "doc"); };
		INT Error = -1;
		EXPECT_EQ(Scope.Open(Case.Path, &Error), nullptr);
		EXPECT_EQ(Error, Case.Error);
		EXPECT_EQ(Scope.Runtime().GetDocumentCount(), 1);
		// Takes off the reader that was made for the first document.
		EXPECT_EQ(Scope.Reader.Made - 1, Case.ReadersMade);
		EXPECT_EQ(Scope.Reader.Made, Scope.Reader.Destroyed);
		EXPECT_EQ(Scope.Reader.Read, 1) << "only the first document was read";
		EXPECT_EQ(Count.Live, 0);
	}
}

TEST(UiRuntimeOpen, AnOpenedDocumentJoinsTheListAndSetsTheDesignSize)
{
	FUiRuntimeScope Scope;
	std::string Gone;
	Scope.Reader.Fill = [&Gone](OrvelProject& Document) { FillNamedDocument(Document, Gone, "Menu"); };
	INT Error = -1;
	OrvelProject* First = Scope.Open("ORVEL/QOR_Menu.mgb", &Error);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(Error, 0);
	EXPECT_EQ(First->GetPathText(), "ORVEL/QOR_Menu.mgb");
	EXPECT_EQ(Scope.Reader.Closed, 1);
	EXPECT_EQ(Scope.Reader.Destroyed, 1);
	EXPECT_EQ(GetDrawContext()->DesignWidth, 480);
	EXPECT_EQ(GetDrawContext()->DesignHeight, 272);

	// The same path again is a document of its own; closing one keeps the
	// other.
	OrvelProject* Second = Scope.Open("ORVEL/QOR_Menu.mgb", &Error);
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, First);
	EXPECT_EQ(Scope.Runtime().GetDocumentCount(), 2);
	// Differs from the opened path in letter case alone. While two documents have this path the
	// one opened first is found, and once that is closed, the other.
	FUiPath Path("orvel/qor_menu.MGB");
	EXPECT_EQ(Scope.Runtime().FindDocumentByPath(&Path), First);
	// Takes the pointer's address and sets it to null, so the caller is not left with a pointer to
	// a closed document.
	Scope.Runtime().CloseDocument(&First);
	EXPECT_EQ(First, nullptr);
	EXPECT_EQ(Scope.Runtime().GetDocumentCount(), 1);
	EXPECT_EQ(Scope.Runtime().FindDocumentByPath(&Path), Second);
	EXPECT_EQ(Scope.Runtime().FindDocumentByName("MENU"), Second);
	EXPECT_NE(Second->FindPage(1), nullptr);
	// One entry: the second document got a page and a listener of its own, and it is still open.
	EXPECT_EQ(Gone, "Menu ");
}

TEST(UiRuntimeOpen, OpenDocumentNamesTheFileInTheBaseFolder)
{
	FUiRuntimeScope Scope;
	FUiPath Base("ORVEL/QOR_Menu.mgb");
	INT Error = -1;
	OrvelProject* Document = Scope.Runtime().OpenDocument(Base, "QOR_INGAME.mgb", &Error);
	ASSERT_NE(Document, nullptr);
	// The file name replaces the last part of the base path and is joined with a backslash: the
	// folder of "ORVEL/QOR_Menu.mgb" is "ORVEL".
	EXPECT_EQ(Document->GetPathText(), "ORVEL\\QOR_INGAME.mgb");
}

TEST(UiRuntimeOpen, DestroyingTheRuntimeFreesEveryDocumentLatestFirst)
{
	FCountingAllocator Count;
	std::string Gone;
	{
		FUiRuntimeScope Scope;
		for (const char* Name : {"A", "B", "C"})
		{
			// Name is captured by value, because the loop variable is gone after its round while
			// Fill stays set.
			Scope.Reader.Fill = [&Gone, Name](OrvelProject& Document) { FillNamedDocument(Document, Gone, Name); };
			ASSERT_NE(Scope.Open((std::string("ORVEL/") + Name + ".mgb").c_str()), nullptr);
		}
		OrvelProject* B = Scope.Runtime().FindDocumentByName("b");
		// A page still on the stack when the runtime goes must neither change the order of
		// destruction nor keep blocks alive.
		Scope.Stack().PushPage(static_cast<OrvelPage*>(B->FindPage(1)), true, 0);
		EXPECT_GT(Count.Live, 0);
		Gone.clear();
	}
	EXPECT_EQ(GetRuntime(), nullptr);
	EXPECT_EQ(GetDrawContext(), nullptr);
	EXPECT_EQ(GetStringTables(), nullptr);
	EXPECT_EQ(GetFactorySet(), nullptr);
	EXPECT_EQ(GetResourceCache(), nullptr);
	EXPECT_EQ(Gone, "C B A ");
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiRuntimeOpen, ImagesAndTextStylesFindTheirDocumentHintFirst)
{
	FUiRuntimeScope Scope;
	OrvelProject* Open = Scope.Open("ORVEL/A.mgb");
	OrvelImage* Image = Scope.Factories().CreateImage();
	OrvelTextStyle* Style = GetResourceCache()->CreateItem();
	Open->AddImage(Image);
	Open->AddTextStyle(Style);
	// A document being read (not open yet) holding an image of its own.
	OrvelProject* Reading = Scope.Factories().CreateDocument();
	OrvelImage* Own = Scope.Factories().CreateImage();
	Reading->AddImage(Own);

	EXPECT_EQ(Scope.Runtime().FindDocumentByImage(Image, Reading), Open);
	EXPECT_EQ(Scope.Runtime().FindDocumentByImage(Own, Reading), Reading);
	// Without the hint the image is not found, since Reading never joined the open documents.
	EXPECT_EQ(Scope.Runtime().FindDocumentByImage(Own, nullptr), nullptr);
	EXPECT_EQ(Scope.Runtime().FindDocumentByTextStyle(Style, nullptr), Open);
	EXPECT_EQ(Scope.Runtime().FindDocumentByTextStyle(nullptr, Reading), nullptr);
	delete Reading;
}

TEST(UiSymbolRef, ResolvesAmongTheOpenDocuments)
{
	// Open: "ORVEL/A.mgb" holding symbol 5 and, where the case says,
	// a document whose path is empty holding symbol 8. Current: the
	// document being linked, "ORVEL/C.mgb", holding symbol 7.
	const struct
	{
		const char* Name;
		const char* Path;
		DWORD Id;
		bool EmptyPathOpen;
		// The result and the outputs are separate. Asking "ORVEL/A.mgb" for id 7 gives 0 and no
		// symbol, yet the document is still set to A; the 7 of the current document is not taken
		// instead.
		INT Result;
		char Document; // 'A', 'C', 'E' (the empty path's) or '-'
		DWORD Symbol;
	} Cases[] = {
		{"an empty path with id 0 names nothing and resolves", "", 0, false, 1, '-', 0},
		{"an empty path with an id needs a document of empty path", "", 8, false, 0, '-', 0},
		{"which it then names", "", 8, true, 1, 'E', 8},
		{"with id 0 it is that document alone", "", 0, true, 1, 'E', 0},
		{"an open document alone", "ORVEL/A.mgb", 0, false, 1, 'A', 0},
		{"a symbol of an open document", "ORVEL/A.mgb", 5, false, 1, 'A', 5},
		{"a symbol the document lacks", "ORVEL/A.mgb", 7, false, 0, 'A', 0},
		{"the current document's own symbol", "ORVEL/C.mgb", 7, false, 1, 'C', 7},
		{"a document that is not open", "ORVEL/X.mgb", 0, false, 0, '-', 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FUiRuntimeScope Scope;
		std::map<char, OrvelProject*> Documents;
		const auto AddSymbol = [](OrvelProject* Document, DWORD Id) {
			OrvelSymbol* Symbol = GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_AREA);
			Symbol->Id = Id;
			Document->AddSymbol(Symbol);
		};
		Documents['A'] = Scope.Open("ORVEL/A.mgb");
		AddSymbol(Documents['A'], 5);
		if (Case.EmptyPathOpen)
		{
			Documents['E'] = Scope.Open("");
			AddSymbol(Documents['E'], 8);
		}
		// Not opened, so Resolve can reach it through its Current argument alone. For the same
		// reason the case has to delete it.
		OrvelProject* Current = Scope.Factories().CreateDocument();
		Current->SetPath("ORVEL/C.mgb");
		AddSymbol(Current, 7);
		Documents['C'] = Current;

		OrvelSymbolHolder Holder;
		Holder.Reference.Path->Assign(Case.Path);
		Holder.Reference.Id = Case.Id;
		// Both outputs are set whatever they held.
		OrvelProject* Found = Current;
		OrvelSymbol* Symbol = Current->GetSymbol(0);
		EXPECT_EQ(OrvelSymbolRef::Resolve(Holder.Reference, Found, Symbol, Current, &Scope.Runtime()), Case.Result);
		EXPECT_EQ(Found, Case.Document == '-' ? nullptr : Documents[Case.Document]);
		EXPECT_EQ(Symbol ? Symbol->Id : 0u, Case.Symbol);
		delete Current;
	}
}

TEST(UiSymbolRef, SetNamesTheDocumentByItsPathAndTheSymbolByItsId)
{
	FUiRuntimeScope Scope;
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	OrvelSymbol* Symbol = Scope.Factories().CreateSymbol(ORVEL_SYMBOL_BUTTON);
	Symbol->Id = 42;
	Document->AddSymbol(Symbol);
	OrvelSymbolHolder Holder;
	OrvelSymbolRef::Set(Holder, Document, Symbol);
	EXPECT_EQ(Holder.Document, Document);
	EXPECT_EQ(Holder.Symbol, Symbol);
	EXPECT_EQ(Holder.Reference.GetPathText(), "ORVEL/A.mgb");
	EXPECT_EQ(Holder.Reference.Id, 42u);
	// Two nulls give an empty path and id 0, the pair that names nothing in the first case of the
	// table above.
	OrvelSymbolRef::Set(Holder, nullptr, nullptr);
	EXPECT_EQ(Holder.Reference.GetPathText(), "");
	EXPECT_EQ(Holder.Reference.Id, 0u);
}
