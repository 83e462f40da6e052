/*
 * Writes menu documents into memory files, opens them through the game's runtime and keeps the
 * refusals reported on the way. Put and Open turn a name into the same path text, which is how a
 * written document is found again. The pool functions gather the class pools behind the readers,
 * so a test can compare block counts and live objects around a read. UiDocEveryRecord builds the
 * large sample description, with values chosen to show truncation, sign and text length mistakes.
 */
#include "tests/support/MenuDocumentFiles.h"
#include "ui/base/ClassPool.h"
#include "ui/base/NameHash.h"
#include "ui/base/Report.h"
#include "ui/document/Path.h"
#include "ui/document/Runtime.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuReader.h"
#include "ui/host/MenuRuntime.h"

namespace
{
	// The report hook is a plain function without a context argument, so the list it fills is
	// reached through this pointer. It is null while no host lives.
	std::vector<FUiDocReport>* KeptDocReports = nullptr;

	void KeepUiDocReport(const char* Kind, const char* File, INT Offset, const char* Reason)
	{
		// Reports of other kinds are dropped, so Reports holds document refusals alone.
		if (KeptDocReports && std::string(Kind) == "Menu document")
			KeptDocReports->push_back({File, Offset, Reason});
	}
}

FUiDocHost::FUiDocHost()
{
	// The list is set before the hook that writes to it, and the destructor goes the other way
	// round. There is one hook and one list, so hosts must not overlap: a second one would take
	// over the reports, and its end would stop them for both.
	KeptDocReports = &Reports;
	SetReportHook(KeepUiDocReport);
}

FUiDocHost::~FUiDocHost()
{
	SetReportHook(nullptr);
	KeptDocReports = nullptr;
}

std::string FUiDocHost::Key(const char* Name) const
{
	// The name passes through FMenuPath as it does in Open, so whatever the path class does to the
	// text happens to the key as well.
	const FMenuPath Path(Name);
	return OrvelPathText(&Path).c_str();
}

void FUiDocHost::Put(const char* Name, const std::vector<BYTE>& Bytes) { Host.Files->Files[Key(Name)] = Bytes; }

OrvelProject* FUiDocHost::Open(const char* Name, INT& Error)
{
	const FMenuPath Path(Name);
	// Set before the call, so an open that leaves the error untouched is seen as -1 and not as the
	// caller's old value.
	Error = -1;
	return Host.Runtime->OpenDocumentPath(Path, &Error);
}

OrvelProject* FUiDocHost::Read(const FMenuDocumentSpec& Spec, INT& Error, const char* Name)
{
	Put(Name, WriteMenuDocument(Spec));
	return Open(Name, Error);
}

void FUiDocHost::Close(OrvelProject*& Document) { Host.Runtime->CloseDocument(&Document); }

std::vector<OrvelClassPool*> UiDocAllPools()
{
	// The readers are made only to be asked for their pools. The returned pointers are used after
	// both readers are gone, so the pools must not belong to a single reader.
	FMenuReader Reader(nullptr, nullptr, nullptr);
	OrvelReader Base(nullptr, nullptr, nullptr);
	std::vector<OrvelClassPool*> Pools;
	for (INT Pool = 0; Pool < ORVEL_POOL_COUNT; Pool++)
	{
		Pools.push_back(&Reader.GetPool(Pool));
		// A pool that both readers share has one address and is listed once. Listing it twice
		// would count its blocks double in UiDocBlocks.
		if (&Base.GetPool(Pool) != &Reader.GetPool(Pool))
			Pools.push_back(&Base.GetPool(Pool));
	}
	return Pools;
}

INT UiDocBlocks()
{
	INT Blocks = 0;
	for (OrvelClassPool* Pool : UiDocAllPools())
		Blocks += Pool->GetBlockCount();
	return Blocks;
}

bool UiDocAnyPoolActive()
{
	for (OrvelClassPool* Pool : UiDocAllPools())
		if (Pool->IsActive())
			return true;
	return false;
}

bool UiDocBlocksUsedExactly()
{
	// With no blocks at all the answer is true, so a test that wants proof of a read also has to
	// look at UiDocBlocks.
	for (OrvelClassPool* Pool : UiDocAllPools())
		for (INT Block = 0; Block < Pool->GetBlockCount(); Block++)
			if (Pool->GetBlock(Block).Live != Pool->GetBlock(Block).Capacity)
				return false;
	return true;
}

namespace
{
	FMenuDocSymbolRef UiDocRef(const char* Symbol, INT TimeMode = 0, bool Unique = false)
	{
		FMenuDocSymbolRef Ref;
		Ref.TimeMode = TimeMode;
		Ref.Symbol = NameHash(Symbol);
		Ref.Unique = Unique;
		return Ref;
	}

	FMenuDocInstance UiDocInstance(INT Kind, const char* Name)
	{
		FMenuDocInstance Instance;
		Instance.Kind = Kind;
		Instance.Id = NameHash(Name);
		// Each instance starts with one keyframe, which lets the callers below write Keyframes[0]
		// without sizing the list.
		Instance.Keyframes.resize(1);
		return Instance;
	}
}

FMenuDocumentSpec UiDocEveryRecord()
{
	FMenuDocumentSpec Spec;
	Spec.Name = "Everything";
	Spec.Images = {{NameHash("Back"), "", 2, 4, 34, 36}, {NameHash("Logo"), "", 0, 0, 16, 16}};
	Spec.LocalFonts = {{2, "Body", "Body", true, 12, 7}};
	Spec.TextStyles = {{"Plain", "Body", ""}};

	// "Frame": an area symbol whose start frame is 5; an image with two
	// keyframes (the second with every targeted action), a rectangle with
	// a static pose whose count says 7.
	FMenuDocSymbol Frame;
	Frame.Id = NameHash("Frame");
	Frame.StartFrame = 5;
	FMenuDocInstance Picture = UiDocInstance(5, "Picture");
	Picture.BlendMode = 0x0B;
	// Growing from one to two keeps the first keyframe, and the second starts with default values.
	Picture.Keyframes.resize(2);
	Picture.Keyframes[0].Visual.Corners[0] = 0x11111111u;
	Picture.Keyframes[0].Visual.Corners[3] = 0xFF00FF00u;
	Picture.Keyframes[0].Visual.Colour = 0x12345678u;
	Picture.Keyframes[0].Visual.Texture[0] = 0.5f;
	Picture.Keyframes[0].Visual.ImageFlags[2] = 1;
	Picture.Keyframes[1].Frame = 0x100A;
	Picture.Keyframes[1].Curve = 0x13;
	// One action of each kind 0, 1 and 2, all aimed at the symbol that holds this picture. A
	// symbol is named by its hash, so it can refer to itself.
	Picture.Keyframes[1].Actions = {{0, UiDocRef("Frame"), 3}, {1, UiDocRef("Frame")}, {2, UiDocRef("Frame")}};
	Picture.Element.HasImage = true;
	Picture.Element.ImageId = NameHash("Back");
	Picture.Element.BlendMode = 0x1FF;
	Picture.Element.FirstSampling = 0x21;
	Picture.Element.SecondSampling = 2;
	FMenuDocInstance Box = UiDocInstance(6, "Box");
	Box.StaticPose = true;
	Box.KeyframeCountField = 7;
	Box.Hidden = true;
	Box.Keyframes[0].Visual.Left = 1;
	Box.Keyframes[0].Visual.Right = 9;
	Box.Keyframes[0].Visual.BorderWidth = 3;
	Box.Keyframes[0].Visual.BorderColour = 0xFF0000FFu;
	Box.Element.ShapeFlags[0] = false;
	Box.Element.ShapeFlags[1] = true;
	// The instances are copied into the symbol here, so changes to Picture or Box after this line
	// would not reach the document.
	Frame.Instances = {Picture, Box};

	FMenuDocSymbol Cursor;
	Cursor.Type = 4;
	Cursor.Id = NameHash("Pointer");
	Cursor.HotX = 4;
	Cursor.HotY = 6;
	FMenuDocInstance Spot = UiDocInstance(11, "Spot");
	Spot.StaticPose = true;
	Cursor.Instances = {Spot};

	// "Button": a button symbol with a text whose visual holds F6 FF.
	FMenuDocSymbol Button;
	Button.Type = 2;
	Button.Id = NameHash("Button");
	Button.FrameRate = 25;
	Button.StateFrames[1] = 5;
	FMenuDocInstance Label = UiDocInstance(8, "Label");
	Label.Keyframes[0].Visual.FontHeight = 0xFFF6;
	// The same 16 bits as the font height, but in a signed field: 0xFFF6 is 65526 unsigned and -10
	// signed.
	Label.Keyframes[0].Visual.LineHeight = (SWORD)0xFFF6;
	Label.Keyframes[0].Visual.ShadowX = -2;
	Label.Element.Text = u"A|B";
	Label.Element.HorizontalAlignment = 9;
	Label.Element.VerticalAlignment = 2;
	Label.Element.TextFlags[0] = 1;
	Label.Element.TextFlags[2] = 2;
	Label.Element.HasValue = true;
	Label.Element.Style = "Plain";
	// Differs from this document's own name only in case, so it matches only when names are
	// compared without regard to case.
	Label.Element.StyleDocument = "eVeRyThInG";
	Label.Element.StyleFlags[0] = 1;
	Label.Element.StyleFlags[1] = 1;
	Button.Instances = {Label};

	// "Main": a page with two buttons (one a unique copy of "Button"), an
	// edit box, a list, an area, an autonomous area and a text.
	FMenuDocSymbol Main;
	Main.Type = 0;
	Main.Id = NameHash("Main");
	FMenuDocInstance Play = UiDocInstance(2, "Play");
	// Play and Quit name each other as neighbours by hash. The 0x1234 below is a raw number that
	// is not computed from any name here.
	Play.Neighbours[1] = NameHash("Quit");
	Play.Neighbours[3] = 0x1234;
	Play.DefaultFocus = 1;
	Play.ClientListeners = 1;
	Play.Handlers.resize(1);
	FMenuDocAction Push{3, UiDocRef("Main"), 0, true, 1};
	FMenuDocAction Pop;
	Pop.Kind = 4;
	Pop.Layer = -1;
	Play.Handlers[0].Events[2] = {Push};
	// The same action twice in one event, so a reader that keeps only one per event loses a
	// record.
	Play.Handlers[0].Events[4] = {Pop, Pop};
	Play.Element.Text = u"Play";
	Play.Element.HasImage = true;
	Play.Element.ImageId = NameHash("Logo");
	Play.Element.HasSymbol = true;
	// Play and Quit refer to the same symbol, Play with time mode 1 and a unique copy, Quit with
	// the defaults.
	Play.Element.Symbol = UiDocRef("Button", 1, true);
	FMenuDocInstance Quit = UiDocInstance(2, "Quit");
	Quit.Neighbours[0] = NameHash("Play");
	Quit.DefaultFocus = 2;
	Quit.Element.HasSymbol = true;
	Quit.Element.Symbol = UiDocRef("Button");
	FMenuDocInstance Name = UiDocInstance(9, "Name");
	// 65541 is 65536 + 5, so a length cut to 16 bits would come out as 5.
	Name.Element.MaxLength = 65541;
	Name.Element.HasMask = true;
	Name.Element.Mask = u'*';
	Name.Element.HasFrame = true;
	Name.Element.Frame = UiDocRef("Frame");
	FMenuDocInstance Choices = UiDocInstance(10, "Choices");
	Choices.Element.RowSpacing = -2;
	Choices.Element.ListFlags[0] = 1;
	Choices.Element.ListFlags[2] = 1;
	Choices.Element.RowsShown = 3;
	Choices.Element.ArrowPlacement = 1;
	Choices.Element.HasValue = true;
	Choices.Element.HasHolder[0] = true;
	Choices.Element.Holders[0] = UiDocRef("Button");
	FMenuDocInstance Panel = UiDocInstance(0, "Panel");
	Panel.Element.HasSymbol = true;
	Panel.Element.Symbol = UiDocRef("Frame", 2);
	FMenuDocInstance Free = UiDocInstance(1, "Free");
	// The length is given because the text has a zero inside: 3 characters, the zero and 4 more
	// make 8. Built from the pointer alone it would end after "Own".
	Free.Element.Text = std::u16string(u"Own\0Rest", 8);
	FMenuDocInstance Title = UiDocInstance(8, "Title");
	Title.Element.Style = "Plain";
	Main.Instances = {Play, Quit, Name, Choices, Panel, Free, Title};

	Spec.Symbols = {Frame, Cursor, Button, Main};
	Spec.HasStringTable = true;
	Spec.StringTableId = 3;
	Spec.Strings = {{1, u"Line|Break"}};
	Spec.DefaultImage = "Logo";
	return Spec;
}
