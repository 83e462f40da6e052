#include "tests/ui/support/UiRuntime.h"
#include "ui/action/Actions.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/element/ElementKind.h"
#include "ui/host/MenuPath.h"
#include "ui/text/StringTable.h"
#include "ui/text/Text.h"
#include "core/containers/CString.h"

namespace
{
	class FUiDocumentFactory : public OrvelDocumentFactory
	{
	public:
		OrvelProject* CreateDocument() override { return new OrvelProject(); }
	};

	class FUiSymbolFactory : public OrvelSymbolFactory
	{
	public:
		OrvelSymbol* CreateArea() override { return new OrvelSymbol(); }
		OrvelSymbol* CreateButton() override { return new OrvelButtonSymbol(); }
		OrvelSymbol* CreateCursor() override { return new OrvelCursorSymbol(); }
		OrvelSymbol* CreatePage() override { return new OrvelPage(); }
	};

	class FUiInstanceFactory : public OrvelInstanceFactory
	{
	public:
		OrvelInstance* CreateInstance(OrvelElement* Element) override { return new OrvelInstance(Element); }
		OrvelInstance* CreateInteractiveInstance(OrvelElement* Element) override { return new OrvelInteractiveInstance(Element); }
	};

	class FUiKeyframeFactory : public OrvelKeyframeFactory
	{
	public:
		OrvelKeyframe* CreateKeyframe(OrvelVisual* Visual) override { return new OrvelKeyframe(Visual); }
	};

	class FUiVisualFactory : public OrvelVisualFactory
	{
	public:
		OrvelVisual* CreateImageVisual() override { return new OrvelImageVisual(); }
		OrvelVisual* CreateTextVisual() override { return new OrvelTextVisual(); }
		OrvelVisual* CreateRectVisual() override { return new OrvelRectVisual(); }
		OrvelVisual* CreateTransformVisual() override { return new OrvelTransformVisual(); }
		OrvelVisual* CreateBoxVisual() override { return new OrvelBoxVisual(); }
	};

	// Lists with show-selection on, as the game's factory makes them.
	class FUiControlFactory : public OrvelControlFactory
	{
	public:
		OrvelElement* CreateImageElement() override { return new OrvelImageElement(); }
		OrvelElement* CreateText() override { return new OrvelText(); }
		OrvelElement* CreateRectShape() override { return new OrvelRectShapeElement(); }
		OrvelElement* CreatePlaceholder() override { return new OrvelPlaceholderElement(); }
		OrvelImage* CreateImage() override { return new FUiTestImage(); }
		OrvelElement* CreateButton() override { return new OrvelButtonElement(); }
		OrvelElement* CreateArea() override { return new OrvelAreaElement(); }
		OrvelElement* CreateAutonomousArea() override { return new OrvelAutonomousAreaElement(); }
		OrvelElement* CreateList() override { return new OrvelListElement(true, false, false); }
		OrvelElement* CreateEditBox() override { return new OrvelEditBoxElement(); }
	};

	class FUiReaderFactory : public OrvelReaderFactory
	{
	public:
		explicit FUiReaderFactory(FUiReaderScript& InScript) : Script(InScript) {}
		OrvelReader* CreateReader(OrvelProject*, const OrvelPath*, OrvelRuntime*) override { return Script.NoReader ? nullptr : new FUiReader(Script); }

		FUiReaderScript& Script;
	};

	class FUiActionFactory : public OrvelActionFactory
	{
	public:
		OrvelAction* CreateAction(INT Kind) override
		{
			switch (Kind)
			{
			case ORVEL_ACTION_GOTOFRAME: return new OrvelGotoFrameAction();
			case ORVEL_ACTION_STOP: return new OrvelStopAction();
			case ORVEL_ACTION_CONTINUE: return new OrvelContinueAction();
			case ORVEL_ACTION_PUSHPAGE: return new OrvelPushPageAction();
			case ORVEL_ACTION_POPPAGE: return new OrvelPopPageAction();
			default: return nullptr;
			}
		}
	};

	class FUiStreamFactory : public OrvelStreamFactory
	{
	public:
		OrvelInputStream* CreateReadStream() override { return nullptr; }
	};

	class FUiSpareFactory : public OrvelSpareFactory
	{
	};

	class FUiResourceFactory : public OrvelResourceFactory
	{
	public:
		OrvelStringTable* CreateStringTable() override { return new OrvelStringTable(); }
		OrvelStringEntry* CreateStringEntry() override { return new OrvelStringEntry(); }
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

void FUiPath::Combine(const OrvelPath& Base, const char* Name)
{
	OrvelString Folder;
	Base.Get(Folder);
	const size_t Slash = Folder.find_last_of("/\\");
	Folder.resize(Slash == OrvelString::npos ? 0 : Slash);
	Text = Folder.empty() ? OrvelString(Name) : Folder + "\\" + Name;
}

INT FUiPath::GetFileType() const { return FMenuPath(Text.c_str()).GetFileType(); }

bool FUiPath::Equals(const char* Other) const { return StrCompareNoCase(Text.c_str(), Other ? Other : "") == 0; }

void FUiReader::VisitProject(OrvelProject& Document)
{
	Script.Read++;
	if (Script.Fill)
		Script.Fill(Document);
}

INT FUiTestFont::Load(const OrvelPath* Path, const char* InName, OrvelProject*)
{
	Loads++;
	SetName(InName);
	return !Path || OrvelPathText(Path).find("missing") == OrvelString::npos;
}

INT FUiTestFont::GetTextWidth(const char16_t* Text) const
{
	INT Width = 0;
	for (; Text && *Text >= 32; Text++)
		Width += GetCharWidth(*Text);
	return Width;
}

INT FUiPageLog::Note(const std::string& What, OrvelPage* Other)
{
	if (!Log.empty())
		Log += ", ";
	Log += Name + " " + What;
	if (Other)
		Log += " " + UiPageName(Other);
	return Answer;
}

std::string UiPageName(const OrvelPage* Page) { return Page ? std::string(1, (char)Page->Id) : "-"; }

FUiRuntime::FUiRuntime(FUiRuntimeScope& Scope)
{
	OrvelProviders Providers;
	Providers.Documents = new FUiDocumentFactory();
	Providers.Symbols = new FUiSymbolFactory();
	Providers.Instances = new FUiInstanceFactory();
	Providers.Keyframes = new FUiKeyframeFactory();
	Providers.Visuals = new FUiVisualFactory();
	Providers.Controls = new FUiControlFactory();
	Providers.Readers = new FUiReaderFactory(Scope.Reader);
	Providers.Actions = new FUiActionFactory();
	Providers.Streams = new FUiStreamFactory();
	Providers.Spare = new FUiSpareFactory();
	Providers.Resources = new FUiResourceFactory();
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
	Page->Id = (DWORD)(unsigned char)Name;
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
