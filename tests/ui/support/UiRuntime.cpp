/*
 * Hosts a menu runtime for tests. FUiRuntime installs the factory set, renderer, easing table,
 * resource cache and system factory, and its destructor takes them down again. FUiRuntimeScope
 * owns the reader script and the font load counter, which the factories hold by reference; a test
 * changes the script between calls of Open to decide what the next reader does.
 */
#include "tests/ui/support/UiRuntime.h"
#include "ui/element/ElementKind.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuProviders.h"

namespace
{
	// The game's control factory, with the image element, the rectangle
	// and the image that the element drawing brings: test classes of them.
	class FUiControlFactory : public FMenuControlFactory
	{
	public:
		OrvelElement* CreateImageElement() override { return new OrvelImageElement(); }
		OrvelElement* CreateRectShape() override { return new OrvelRectShapeElement(); }
		OrvelImage* CreateImage() override { return new FUiTestImage(); }
	};

	class FUiReaderFactory : public OrvelReaderFactory
	{
	public:
		explicit FUiReaderFactory(FUiReaderScript& InScript) : Script(InScript) {}
		// NoReader is looked at on each call, so a test can switch it between two opens.
		OrvelReader* CreateReader(OrvelProject*, const OrvelPath*, OrvelRuntime*) override { return Script.NoReader ? nullptr : new FUiReader(Script); }

		FUiReaderScript& Script;
	};

	class FUiSystemFactory : public OrvelSystemFactory
	{
	public:
		OrvelHostFile* CreateFile(INT) override { return nullptr; }
		OrvelPath* CreatePath(INT) override { return new FUiPath(); }
	};

	class FUiObjectFactory : public OrvelObjectFactory
	{
	public:
		explicit FUiObjectFactory(INT& InLoads) : Loads(InLoads) {}
		OrvelFont* CreateFont(INT Type) override { return Type == ORVEL_FONT_PIXMAP ? new FUiTestFont(Loads) : nullptr; }
		OrvelTextStyle* CreateTextStyle() override { return new OrvelTextStyle(); }

		INT& Loads;
	};
}

void FUiReader::VisitProject(OrvelProject& Document)
{
	// Counted even without a Fill; the check below is needed because calling an empty
	// std::function throws.
	Script.Read++;
	if (Script.Fill)
		Script.Fill(Document);
}

INT FUiTestFont::Load(const OrvelPath* Path, const char* InName, OrvelProject*)
{
	Loads++;
	SetName(InName);
	// A failed load has still been counted and has set the name. A null path counts as success.
	return !Path || OrvelPathText(Path).find("missing") == OrvelString::npos;
}

INT FUiTestFont::GetTextWidth(const char16_t* Text) const
{
	INT Width = 0;
	// Stops at the first code below 32, the terminator included: "AB" gives 16, and codes after a
	// line break are not measured. Null text gives 0.
	for (; Text && *Text >= 32; Text++)
		Width += GetCharWidth(*Text);
	return Width;
}

INT FUiPageLog::Note(const std::string& What, OrvelPage* Other)
{
	if (!Log.empty())
		Log += ", ";
	// For a page A covered by a page B this adds "A cover B"; the separator goes in front of every
	// entry but the first.
	Log += Name + " " + What;
	if (Other)
		Log += " " + UiPageName(Other);
	return Answer;
}

// Only the low byte of the id is shown: 65 gives "A".
std::string UiPageName(const OrvelPage* Page) { return Page ? std::string(1, (char)Page->Id) : "-"; }

FUiRuntime::FUiRuntime(FUiRuntimeScope& Scope)
{
	OrvelProviders Providers;
	Providers.Documents = new FMenuDocumentFactory();
	Providers.Symbols = new FMenuSymbolFactory();
	Providers.Instances = new FMenuInstanceFactory();
	Providers.Keyframes = new FMenuKeyframeFactory();
	Providers.Visuals = new FMenuVisualFactory();
	Providers.Controls = new FUiControlFactory();
	Providers.Readers = new FUiReaderFactory(Scope.Reader);
	Providers.Actions = new FMenuActionFactory();
	Providers.Streams = new FMenuStreamFactory();
	Providers.Spare = new FMenuSpareFactory();
	Providers.Resources = new FMenuResourceFactory();
	CreateFactorySet(Providers);
	SetRenderer(new FUiCountingRenderer());
	SetEasingTable(new OrvelEasingTable());
	SetResourceCache(new OrvelResourceCache(new FUiObjectFactory(Scope.FontLoads)));
	SetSystemFactory(new FUiSystemFactory());
}

FUiRuntime::~FUiRuntime()
{
	ReleaseRenderer();
	ReleaseResourceCache();
	DestroyEasingTable();
	DestroyFactorySet();
	ReleaseSystemFactory();
}

// The members are initialised before this body and outlive the destructor's, so the references the
// factories take to Reader and FontLoads hold for the runtime's whole life.
FUiRuntimeScope::FUiRuntimeScope() { SetRuntime(new FUiRuntime(*this)); }

FUiRuntimeScope::~FUiRuntimeScope() { DestroyRuntime(); }

OrvelProject* FUiRuntimeScope::Open(const char* Path, INT* Error)
{
	FUiPath Named(Path);
	return Runtime().OpenDocumentPath(Named, Error);
}

OrvelPage* MakeUiPage(std::string& Log, char Name, std::initializer_list<INT> Kinds)
{
	OrvelPage* Page = static_cast<OrvelPage*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_PAGE));
	// Through unsigned char, so a character above 127 is not sign-extended: 0xE9 becomes 233, not
	// 0xFFFFFFE9.
	Page->Id = (DWORD)(unsigned char)Name;
	// The listener keeps a reference to Log, so the string must outlive the page's callbacks.
	Page->AddListener(new FUiPageLog(Log, std::string(1, Name)));
	DWORD Id = 1;
	for (INT Kind : Kinds)
	{
		OrvelInstance* Instance = GetFactorySet()->CreateInstance(Kind);
		Instance->Id = Id++;
		Page->AddInstance(Instance);
	}
	return Page;
}
