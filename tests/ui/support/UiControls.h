#pragma once
#include "tests/ui/support/UiRuntime.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"

#include <string>

// Controls for the tests: state symbols whose time tells the state they
// show, a listener that writes what controls tell, and a page of controls
// driven as the menu manager drives one.

// A Button symbol of the factory set, added to Document, whose one
// instance is a placeholder with the box Box (the symbol's bounds: the
// box with the origin). Its state frames are 0, 10, 20, 30, 40 at a frame
// length of 100, so its time is 1000 times the state it shows.
OrvelButtonSymbol* MakeUiStateSymbol(OrvelProject& Document, const OrvelBox& Box);
// The state a state symbol's time shows: "ENABLED", "PRESSED",
// "DISABLED", "SELECTED", "OVER", or the time when it is none.
std::string UiShownState(DWORD Time);

// Writes "<instance id> <event>" of every control event it hears into a
// shared log, separated by ", ", and answers Answer.
class FUiControlLog : public OrvelListener
{
public:
	explicit FUiControlLog(std::string& InLog, INT InAnswer = 0) : Log(InLog),
																   Answer(InAnswer) {}
	INT OnSetFocus(OrvelInteractiveInstance* Instance) override { return Note(Instance, "setfocus"); }
	INT OnKillFocus(OrvelInteractiveInstance* Instance) override { return Note(Instance, "killfocus"); }
	INT OnActivate(OrvelInteractiveInstance* Instance) override { return Note(Instance, "activate"); }
	INT OnEscape(OrvelInteractiveInstance* Instance) override { return Note(Instance, "escape"); }
	INT OnKeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Event) override { return Note(Instance, "keydown " + std::to_string(Event->Code)); }
	INT OnKeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Event) override { return Note(Instance, "keyup " + std::to_string(Event->Code)); }

	INT Note(OrvelInteractiveInstance* Instance, const std::string& What);

	std::string& Log;
	INT Answer;
};

// A page of the factory set in a document that is not open, its
// instances of the kinds given (ids 1, 2, ...), every control heard by a
// control log; the test links neighbours and sets the focus.
struct FUiControlPage
{
	explicit FUiControlPage(std::initializer_list<INT> Kinds);
	~FUiControlPage();
	FUiControlPage(const FUiControlPage&) = delete;
	FUiControlPage& operator=(const FUiControlPage&) = delete;

	OrvelInteractiveInstance* Control(DWORD Id) const;
	template<class T> T& Element(DWORD Id) const { return static_cast<T&>(*Control(Id)->Element); }
	// Links From's neighbour in Direction to the instance To (by id).
	void Link(DWORD From, INT Direction, DWORD To) const;
	// The focus on the instance, the log emptied.
	void Focus(DWORD Id);
	// A key as the menu manager sends a press: down, then up. The answers
	// of both, as "<down>/<up>".
	std::string Press(DWORD Code);
	// The page's focus by id ("-" for none).
	std::string FocusName() const;

	std::string Log;
	OrvelProject* Document;
	OrvelPage* Page;
	FUiControlLog* Listener;
};
