#pragma once
#include "tests/ui/support/UiFixture.h"
#include "ui/base/Image.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Page.h"
#include "ui/document/PageListener.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/Runtime.h"
#include "ui/document/SystemFactory.h"
#include "ui/document/TextStyle.h"
#include "ui/font/Font.h"
#include "ui/host/MenuPath.h"
#include "ui/reader/Reader.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The test host of the menu runtime: the game's providers (ui/host/
// MenuProviders.h) with test classes for what the element drawing brings
// (image elements, rectangles, images), a path object, a scripted reader,
// a font of fixed advances and the counting renderer, installed around a
// runtime as the game's host installs its own.

// The paths of the test host are the game's (ui/host/MenuPath.h).
using FUiPath = FMenuPath;

// What the test has its reader do, and what happened to the readers.
struct FUiReaderScript
{
	// The reader factory makes no reader.
	bool NoReader = false;
	// What Open answers.
	INT OpenResult = 0;
	// Reads the document (its Accept reaches the reader), when set.
	std::function<void(OrvelProject&)> Fill;
	INT Made = 0;
	INT Read = 0;
	INT Closed = 0;
	INT Destroyed = 0;
};

class FUiReader : public OrvelReader
{
public:
	explicit FUiReader(FUiReaderScript& InScript) : OrvelReader(nullptr, nullptr, nullptr),
													Script(InScript) { Script.Made++; }
	~FUiReader() override { Script.Destroyed++; }
	INT Open(const OrvelPath&) override { return Script.OpenResult; }
	void Close() override { Script.Closed++; }
	void VisitProject(OrvelProject& Document) override;

	FUiReaderScript& Script;
};

// A font of 8-pixel advances that fails to load from a file whose path
// holds "missing"; Loads counts the loads of every such font.
class FUiTestFont : public OrvelFont
{
public:
	explicit FUiTestFont(INT& InLoads) : Loads(InLoads) {}
	INT Load(const OrvelPath* Path, const char* InName, OrvelProject* Document) override;
	void DrawText(const char16_t*, INT, INT, INT, const OrvelTextDrawParams&, float) override {}
	INT GetCharWidth(char16_t) const override { return 8; }
	INT GetTextWidth(const char16_t* Text) const override;
	INT IsScalable() const override { return 1; }
	INT GetType() const override { return ORVEL_FONT_PIXMAP; }

	INT& Loads;
};

// A page listener that writes "<name> <callback>[ <other page's name>]"
// into a shared log, separated by ", ", and answers Answer.
class FUiPageLog : public OrvelPageListener
{
public:
	FUiPageLog(std::string& InLog, std::string InName, INT InAnswer = 0) : Log(InLog),
																		   Name(std::move(InName)),
																		   Answer(InAnswer) {}
	INT OnActivate(OrvelPage*) override { return Note("activate"); }
	INT OnDeactivate(OrvelPage*) override { return Note("deactivate"); }
	INT OnCover(OrvelPage*, OrvelPage* Covering) override { return Note("cover", Covering); }
	INT OnUncover(OrvelPage*, OrvelPage* Removed) override { return Note("uncover", Removed); }
	INT OnUpdate(OrvelPage*, DWORD) override { return Note("update"); }
	INT OnPreDraw(OrvelPage*) override { return Note("predraw"); }
	INT OnPostDraw(OrvelPage*) override { return Note("postdraw"); }
	INT OnKeyDown(OrvelPage*, const OrvelEvent* Event) override { return Note("keydown " + std::to_string(Event->Code)); }
	INT OnKeyUp(OrvelPage*, const OrvelEvent* Event) override { return Note("keyup " + std::to_string(Event->Code)); }

	INT Note(const std::string& What, OrvelPage* Other = nullptr);

	std::string& Log;
	std::string Name;
	INT Answer;
};

// A test page's name: the character of its id ("-" for no page).
std::string UiPageName(const OrvelPage* Page);

class FUiRuntimeScope;

// The host's runtime: keeps its context, and on destruction releases what
// its host installed (renderer, resource cache, easing table, factory set,
// system factory) before the runtime's own destruction.
class FUiRuntime : public OrvelRuntime
{
public:
	explicit FUiRuntime(FUiRuntimeScope& Scope);
	~FUiRuntime() override;
	void SetHostContext(void* InContext) override { Context = InContext; }
	void* GetHostContext() override { return Context; }

	void* Context = nullptr;
};

// A test host for one test's scope: the runtime and everything around it.
class FUiRuntimeScope
{
public:
	FUiRuntimeScope();
	// Destroys the runtime when the test did not.
	~FUiRuntimeScope();
	FUiRuntimeScope(const FUiRuntimeScope&) = delete;
	FUiRuntimeScope& operator=(const FUiRuntimeScope&) = delete;

	OrvelRuntime& Runtime() const { return *GetRuntime(); }
	OrvelFactorySet& Factories() const { return *GetFactorySet(); }
	OrvelPageStack& Stack() const { return GetRuntime()->PageStack; }
	FUiCountingRenderer& Renderer() const { return static_cast<FUiCountingRenderer&>(*GetRenderer()); }
	// Opens the path text as the menu manager opens its documents.
	OrvelProject* Open(const char* Path, INT* Error = nullptr);

	FUiReaderScript Reader;
	INT FontLoads = 0;
};

// A page of the factory set, its id the character Name, with a recording
// listener of that name; its instances are made of the element kinds
// given, with ids 1, 2, ...
OrvelPage* MakeUiPage(std::string& Log, char Name, std::initializer_list<INT> Kinds = {});
