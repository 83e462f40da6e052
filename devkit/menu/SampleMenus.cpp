#include "devkit/menu/SampleMenus.h"
#include "ui/base/NameHash.h"
#include "ui/timeline/EasingTable.h"

#include <cstring>

const FSampleMenuPage SampleMenuPages[] = {
#define SAMPLE_MENU_PAGE(Page, Documents, KeyColumns) {Page, Documents, KeyColumns},
#define SAMPLE_MENU_ELEMENT(Page, Name, Id, Kind, Left, Top, Width, Height, Text)
#include "devkit/menu/SampleMenuPages.inc"
#undef SAMPLE_MENU_PAGE
#undef SAMPLE_MENU_ELEMENT
};
const INT SampleMenuPageCount = (INT)(sizeof(SampleMenuPages) / sizeof(SampleMenuPages[0]));

const FSampleMenuElement SampleMenuElements[] = {
#define SAMPLE_MENU_PAGE(Page, Documents, KeyColumns)
#define SAMPLE_MENU_ELEMENT(Page, Name, Id, Kind, Left, Top, Width, Height, Text) {Page, Name, Id, Kind, Left, Top, Width, Height, Text},
#include "devkit/menu/SampleMenuPages.inc"
#undef SAMPLE_MENU_PAGE
#undef SAMPLE_MENU_ELEMENT
};
const INT SampleMenuElementCount = (INT)(sizeof(SampleMenuElements) / sizeof(SampleMenuElements[0]));

DWORD SampleMenuElementId(const FSampleMenuElement& Element) { return Element.Name[0] ? NameHash(Element.Name) : Element.Id; }

const char* SampleMenuDocumentName(ESampleMenuDocument Document) { return Document == MENU_DOC_INGAME ? "QOR_INGAME" : "QOR_Menu"; }

std::string SampleMenuDocumentFile(ESampleMenuDocument Document) { return std::string(SampleMenuDocumentName(Document)) + ".mgb"; }

namespace
{
	// Colours as the documents hold them: alpha, red, green, blue from the
	// highest byte.
	constexpr DWORD MenuRgba(DWORD R, DWORD G, DWORD B, DWORD A = 255) { return (A << 24) | (R << 16) | (G << 8) | B; }

	constexpr DWORD TitleColour = MenuRgba(255, 224, 160), BodyColour = MenuRgba(230, 230, 230), LegendColour = MenuRgba(200, 200, 150);
	constexpr DWORD RectColour = MenuRgba(60, 70, 50, 200), MarkerColour = MenuRgba(255, 200, 60), CoverColour = MenuRgba(10, 12, 8);

	// A button's five state frames (ENABLED, PRESSED, DISABLED, SELECTED,
	// OVER) tint its backing and its label.
	struct FStateTint
	{
		DWORD Backing, Label;
	};
	constexpr FStateTint ButtonTints[5] = {
		{MenuRgba(50, 60, 45, 220), MenuRgba(210, 210, 200)},
		{MenuRgba(150, 140, 60, 255), MenuRgba(255, 255, 255)},
		{MenuRgba(60, 60, 60, 160), MenuRgba(120, 120, 120)},
		{MenuRgba(110, 100, 40, 255), MenuRgba(255, 240, 170)},
		{MenuRgba(90, 85, 40, 240), MenuRgba(250, 235, 180)},
	};

	constexpr SWORD ButtonWidth = 160, ButtonHeight = 18, KeyWidth = 30, KeyHeight = 20;
	// The marker the pages place under the focused item.
	constexpr DWORD FocusMarkerId = 0x87897C97u;

	// A picture's name as the list gives it (ASCII).
	std::string NarrowMenuText(const char16_t* Text)
	{
		std::string Narrow;
		for (; Text && *Text; Text++)
			Narrow += (char)*Text;
		return Narrow;
	}

	FMenuDocSymbolRef SymbolRef(const char* Symbol, bool Unique = false)
	{
		FMenuDocSymbolRef Ref;
		Ref.Symbol = NameHash(Symbol);
		Ref.Unique = Unique;
		return Ref;
	}

	void SetBox(FMenuDocVisual& Visual, SWORD Left, SWORD Top, SWORD Width, SWORD Height)
	{
		Visual.Left = Left;
		Visual.Top = Top;
		Visual.Right = (SWORD)(Left + Width);
		Visual.Bottom = (SWORD)(Top + Height);
	}

	void SetRectColour(FMenuDocVisual& Visual, DWORD Colour)
	{
		Visual.Colour = Colour;
		for (DWORD& Corner : Visual.Corners)
			Corner = Colour;
		Visual.BorderColour = Colour;
		Visual.BorderWidth = 0;
	}

	// One still pose.
	FMenuDocInstance StillInstance(INT Kind, DWORD Id)
	{
		FMenuDocInstance Instance;
		Instance.Kind = Kind;
		Instance.Id = Id;
		Instance.StaticPose = true;
		Instance.Keyframes.resize(1);
		return Instance;
	}

	FMenuDocInstance TextInstance(DWORD Id, const char16_t* Text, const char* Style, SWORD Height, DWORD Colour, const char* Document)
	{
		FMenuDocInstance Instance = StillInstance(8, Id);
		FMenuDocVisual& Visual = Instance.Keyframes[0].Visual;
		Visual.Colour = Colour;
		Visual.FontHeight = (_WORD)Height;
		Visual.LineHeight = (SWORD)(Height + 2);
		Instance.Element.Text = Text;
		Instance.Element.Style = Style;
		Instance.Element.StyleDocument = Document;
		return Instance;
	}

	// A button symbol: a backing rectangle and a label whose own text is
	// empty (the button's default text shows through), posed at each state
	// frame.
	FMenuDocSymbol ButtonSymbol(const char* Name, SWORD Width, SWORD Height, const char* Document)
	{
		FMenuDocSymbol Symbol;
		Symbol.Type = 2;
		Symbol.Id = NameHash(Name);
		Symbol.FrameRate = SampleMenuFrameRate;
		FMenuDocInstance Backing = StillInstance(6, NameHash("Backing"));
		Backing.StaticPose = false;
		Backing.Element.ShapeFlags[0] = false;
		Backing.Element.ShapeFlags[1] = true;
		FMenuDocInstance Label = TextInstance(NameHash("Label"), u"", "Body", 10, 0, Document);
		Label.StaticPose = false;
		Label.Element.HorizontalAlignment = 1;
		Label.Element.VerticalAlignment = 1;
		Backing.Keyframes.resize(5);
		Label.Keyframes.resize(5);
		for (INT State = 0; State < 5; State++)
		{
			FMenuDocKeyframe& Back = Backing.Keyframes[State];
			Back.Frame = Symbol.StateFrames[State];
			SetBox(Back.Visual, 0, 0, Width, Height);
			SetRectColour(Back.Visual, ButtonTints[State].Backing);
			FMenuDocKeyframe& Text = Label.Keyframes[State];
			Text = Label.Keyframes[0];
			Text.Frame = Symbol.StateFrames[State];
			SetBox(Text.Visual, 2, 2, (SWORD)(Width - 4), (SWORD)(Height - 4));
			Text.Visual.Colour = ButtonTints[State].Label;
		}
		Symbol.Instances = {Backing, Label};
		return Symbol;
	}

	// An area symbol of one instance.
	FMenuDocSymbol AreaSymbol(const char* Name, FMenuDocInstance Instance)
	{
		FMenuDocSymbol Symbol;
		Symbol.Id = NameHash(Name);
		Symbol.FrameRate = SampleMenuFrameRate;
		Symbol.Instances = {std::move(Instance)};
		return Symbol;
	}

	FMenuDocInstance RectInstance(DWORD Id, SWORD Left, SWORD Top, SWORD Width, SWORD Height, DWORD Colour)
	{
		FMenuDocInstance Instance = StillInstance(6, Id);
		SetBox(Instance.Keyframes[0].Visual, Left, Top, Width, Height);
		SetRectColour(Instance.Keyframes[0].Visual, Colour);
		// Filled, without a border.
		Instance.Element.ShapeFlags[0] = false;
		Instance.Element.ShapeFlags[1] = true;
		return Instance;
	}

	// The helper symbols every document holds: the two buttons, the edit
	// box's frame and caret, the list's arrows; the in-game one also the
	// medal, whose picture instance is marked unique so that every holder
	// plays its own copy.
	void AddHelperSymbols(FMenuDocumentSpec& Spec, ESampleMenuDocument Document)
	{
		const char* Name = SampleMenuDocumentName(Document);
		Spec.Symbols.push_back(ButtonSymbol("Button", ButtonWidth, ButtonHeight, Name));
		Spec.Symbols.push_back(ButtonSymbol("Key", KeyWidth, KeyHeight, Name));

		FMenuDocInstance FrameText = TextInstance(NameHash("Text"), u"", "Title", 16, TitleColour, Name);
		SetBox(FrameText.Keyframes[0].Visual, 4, 2, 192, 16);
		Spec.Symbols.push_back(AreaSymbol("EditFrame", FrameText));

		// The caret blinks: shown for half a second, hidden for the other.
		FMenuDocInstance Caret = RectInstance(NameHash("Bar"), 0, 2, 2, 16, MarkerColour);
		Caret.StaticPose = false;
		Caret.Keyframes.resize(3, Caret.Keyframes[0]);
		Caret.Keyframes[1].Frame = 15;
		SetRectColour(Caret.Keyframes[1].Visual, MarkerColour & 0x00FFFFFFu);
		Caret.Keyframes[2].Frame = 30;
		Caret.Keyframes[2].Actions = {{0, SymbolRef("Caret"), 0}};
		Spec.Symbols.push_back(AreaSymbol("Caret", Caret));

		Spec.Symbols.push_back(AreaSymbol("ArrowUp", RectInstance(NameHash("Arrow"), 0, 0, 10, 8, MarkerColour)));
		Spec.Symbols.push_back(AreaSymbol("ArrowDown", RectInstance(NameHash("Arrow"), 0, 0, 10, 8, MarkerColour)));

		if (Document == MENU_DOC_INGAME)
		{
			FMenuDocInstance Picture = StillInstance(5, NameHash("Picture"));
			Picture.Unique = true;
			SetBox(Picture.Keyframes[0].Visual, 0, 0, 32, 32);
			Picture.Element.HasImage = true;
			Picture.Element.ImageId = NameHash("Medal0");
			Spec.Symbols.push_back(AreaSymbol("MedalSymbol", Picture));
		}
	}

	bool IsItem(ESampleMenuKind Kind) { return Kind == MENU_ITEM || Kind == MENU_FOCUS_ITEM || Kind == MENU_KEY || Kind == MENU_FOCUS_KEY; }

	bool IsKey(ESampleMenuKind Kind) { return Kind == MENU_KEY || Kind == MENU_FOCUS_KEY; }

	// The page's instance of one row of the list.
	FMenuDocInstance PageInstance(const FSampleMenuElement& Row, const char* Document)
	{
		const DWORD Id = SampleMenuElementId(Row);
		switch (Row.Kind)
		{
		case MENU_TITLE:
		case MENU_TEXT:
		case MENU_LEGEND:
		case MENU_HIDDEN_TEXT:
		{
			static const char* const Styles[] = {"Title", "Body", "Legend"};
			static const SWORD Heights[] = {16, 12, 10};
			static const DWORD Colours[] = {TitleColour, BodyColour, LegendColour};
			const INT Style = Row.Kind == MENU_HIDDEN_TEXT ? 1 : Row.Kind - MENU_TITLE;
			FMenuDocInstance Instance = TextInstance(Id, Row.Text, Styles[Style], Heights[Style], Colours[Style], Document);
			SetBox(Instance.Keyframes[0].Visual, Row.Left, Row.Top, Row.Width, Row.Height);
			Instance.Hidden = Row.Kind == MENU_HIDDEN_TEXT;
			return Instance;
		}
		case MENU_RECT:
			return RectInstance(Id, Row.Left, Row.Top, Row.Width, Row.Height, Row.Id == FocusMarkerId ? MarkerColour : RectColour);
		case MENU_COVER:
		{
			FMenuDocInstance Instance = RectInstance(Id, Row.Left, Row.Top, Row.Width, Row.Height, CoverColour);
			Instance.Hidden = true;
			return Instance;
		}
		case MENU_IMAGE:
		{
			FMenuDocInstance Instance = StillInstance(5, Id);
			SetBox(Instance.Keyframes[0].Visual, Row.Left, Row.Top, Row.Width, Row.Height);
			Instance.Element.HasImage = true;
			Instance.Element.ImageId = NameHash(NarrowMenuText(Row.Text).c_str());
			return Instance;
		}
		default:
			break;
		}
		// The symbol instances are placed by their position.
		const INT Kind = IsItem(Row.Kind) ? 2 : Row.Kind == MENU_EDIT ? 9
			: Row.Kind == MENU_LIST                                   ? 10
																	  : 0;
		FMenuDocInstance Instance = StillInstance(Kind, Id);
		FMenuDocVisual& Visual = Instance.Keyframes[0].Visual;
		Visual.X = Row.Left;
		Visual.Y = Row.Top;
		FMenuDocElement& Element = Instance.Element;
		Element.HasSymbol = true;
		if (IsItem(Row.Kind))
		{
			Element.Text = Row.Text;
			Element.Symbol = SymbolRef(IsKey(Row.Kind) ? "Key" : "Button");
			Instance.DefaultFocus = Row.Kind == MENU_FOCUS_ITEM || Row.Kind == MENU_FOCUS_KEY;
			Instance.ClientListeners = 1;
		}
		else if (Row.Kind == MENU_EDIT)
		{
			Element.HasSymbol = false;
			Element.MaxLength = SampleMenuNameLength;
			Element.HasFrame = Element.HasCaret = true;
			Element.Frame = SymbolRef("EditFrame");
			Element.Caret = SymbolRef("Caret");
			Instance.ClientListeners = 1;
		}
		else if (Row.Kind == MENU_LIST)
		{
			Element.HasSymbol = false;
			Element.RowsShown = 8;
			Element.RowSpacing = 2;
			const char* Holders[3] = {"Button", "ArrowUp", "ArrowDown"};
			for (INT Holder = 0; Holder < 3; Holder++)
			{
				Element.HasHolder[Holder] = true;
				Element.Holders[Holder] = SymbolRef(Holders[Holder]);
			}
			Instance.ClientListeners = 1;
		}
		else
		{
			// The holder gives the symbol's picture the row's own.
			Element.Symbol = SymbolRef("MedalSymbol", true);
			Element.HasImage = true;
			Element.ImageId = NameHash(NarrowMenuText(Row.Text).c_str());
			Instance.Hidden = true;
		}
		return Instance;
	}

	// Up and down link the items in order; on a keyboard left and right do,
	// and up and down step by a row.
	void LinkItems(std::vector<FMenuDocInstance*>& Items, INT Columns)
	{
		const INT Count = (INT)Items.size();
		for (INT Index = 0; Index < Count; Index++)
		{
			DWORD* Neighbours = Items[Index]->Neighbours;
			const INT Step = Columns > 0 ? Columns : 1;
			if (Index - Step >= 0)
				Neighbours[0] = Items[Index - Step]->Id;
			if (Index + Step < Count)
				Neighbours[1] = Items[Index + Step]->Id;
			if (Columns > 0)
			{
				if (Index > 0)
					Neighbours[2] = Items[Index - 1]->Id;
				if (Index + 1 < Count)
					Neighbours[3] = Items[Index + 1]->Id;
			}
		}
	}

	// The opening: the page's first instances fade and slide in over the
	// opening frames; their last keyframes stop the page's timeline (each
	// of them, so that the opening also ends when a screen has hidden one:
	// the message box hides 0xBCE7140D in its one-button form, and a hidden
	// instance runs no keyframe actions). An instance with keyframes takes
	// its pose from them on every frame, so on the result pages, which
	// place their lines by the result's layout, and on the skirmish start
	// page, which places its keys by its role, only the title slides in.
	void AddOpening(FMenuDocSymbol& Page)
	{
		const bool bPlacesItsLines =
			Page.Id == NameHash("P_Completed") || Page.Id == NameHash("P_Failed") || Page.Id == NameHash("P_SkirmishStart");
		const INT Animated = (INT)std::min<size_t>(Page.Instances.size(), bPlacesItsLines ? 1 : 3);
		for (INT Index = 0; Index < Animated; Index++)
		{
			FMenuDocInstance& Instance = Page.Instances[(size_t)Index];
			Instance.StaticPose = false;
			FMenuDocKeyframe End = Instance.Keyframes[0];
			End.Frame = SampleMenuOpeningFrames;
			// Eased from the start pose: a step would hold the hidden pose
			// over the whole opening and jump at its end.
			End.Curve = ORVEL_CURVE_LINEAR;
			FMenuDocKeyframe& Start = Instance.Keyframes[0];
			Start.Visual.Colour &= 0x00FFFFFFu;
			for (DWORD& Corner : Start.Visual.Corners)
				Corner &= 0x00FFFFFFu;
			Start.Visual.X = (SWORD)(Start.Visual.X - 24);
			Start.Visual.Left = (SWORD)(Start.Visual.Left - 24);
			Start.Visual.Right = (SWORD)(Start.Visual.Right - 24);
			FMenuDocAction Stop;
			Stop.Kind = 1;
			Stop.Target.Symbol = Page.Id;
			End.Actions = {Stop};
			Instance.Keyframes.push_back(End);
		}
	}
}

std::vector<std::string> SampleMenuPictures(ESampleMenuDocument Document)
{
	// The chapter page's background for the late chapters, which no element
	// shows until the page sets it.
	std::vector<std::string> Names;
	if (Document == MENU_DOC_MAIN)
		Names.push_back("BGDE");
	for (INT Index = 0; Index < SampleMenuElementCount; Index++)
	{
		const FSampleMenuElement& Row = SampleMenuElements[Index];
		bool Listed = false;
		for (INT Page = 0; Page < SampleMenuPageCount; Page++)
			Listed = Listed || (strcmp(SampleMenuPages[Page].Name, Row.Page) == 0 && (SampleMenuPages[Page].Documents & Document));
		if (!Listed || (Row.Kind != MENU_IMAGE && Row.Kind != MENU_MEDAL))
			continue;
		const std::string Name = NarrowMenuText(Row.Text);
		bool Known = false;
		for (const std::string& Other : Names)
			Known = Known || Other == Name;
		if (!Known)
			Names.push_back(Name);
	}
	return Names;
}

FMenuDocumentSpec SampleMenuDocument(ESampleMenuDocument Document)
{
	FMenuDocumentSpec Spec;
	const char* Name = SampleMenuDocumentName(Document);
	Spec.Name = Name;
	Spec.DesignWidth = SampleMenuWidth;
	Spec.DesignHeight = SampleMenuHeight;
	for (const std::string& Picture : SampleMenuPictures(Document))
		Spec.Images.push_back({NameHash(Picture.c_str()), Picture + ".tga", 0, 0, 64, 64});
	Spec.SharedFonts = {{0, "Menu", SampleMenuFontFile}};
	Spec.TextStyles = {{"Title", "Menu", ""}, {"Body", "Menu", ""}, {"Legend", "Menu", ""}};
	AddHelperSymbols(Spec, Document);

	for (INT PageIndex = 0; PageIndex < SampleMenuPageCount; PageIndex++)
	{
		const FSampleMenuPage& Row = SampleMenuPages[PageIndex];
		if (!(Row.Documents & Document))
			continue;
		FMenuDocSymbol Page;
		Page.Type = 0;
		Page.Id = NameHash(Row.Name);
		Page.FrameRate = SampleMenuFrameRate;
		for (INT Index = 0; Index < SampleMenuElementCount; Index++)
			if (strcmp(SampleMenuElements[Index].Page, Row.Name) == 0)
				Page.Instances.push_back(PageInstance(SampleMenuElements[Index], Name));
		std::vector<FMenuDocInstance*> Items;
		size_t Next = 0;
		for (INT Index = 0; Index < SampleMenuElementCount; Index++)
			if (strcmp(SampleMenuElements[Index].Page, Row.Name) == 0)
			{
				if (IsItem(SampleMenuElements[Index].Kind))
					Items.push_back(&Page.Instances[Next]);
				Next++;
			}
		LinkItems(Items, Row.KeyColumns);
		LinkSampleItemRing(Row.Name, Items);
		AddOpening(Page);
		Spec.Symbols.push_back(std::move(Page));
	}

	Spec.HasStringTable = true;
	Spec.StringTableId = SampleMenuStringTableId;
	for (const char* Entry : {"SELECT", "BACK", "ACCEPT", "DEFAULTS", "PROFILE", "QUIT"})
	{
		const std::string Narrow = Entry;
		Spec.Strings.push_back({NameHash(Entry), std::u16string(Narrow.begin(), Narrow.end())});
	}
	return Spec;
}
