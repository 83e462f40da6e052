/*
 * Builds small menu symbols and a page of controls, then drives the page with focus changes and
 * key presses. What the controls report goes through the shared listener into one log string,
 * which tests compare as text.
 */
#include "tests/ui/support/UiControls.h"
#include "ui/element/ElementKind.h"

OrvelButtonSymbol* MakeUiStateSymbol(OrvelProject& Document, const OrvelBox& Box)
{
	OrvelButtonSymbol* Symbol = static_cast<OrvelButtonSymbol*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_BUTTON));
	OrvelInstance* Instance = GetFactorySet()->CreateInstance(ORVEL_KIND_PLACEHOLDER);
	static_cast<OrvelBoxVisual*>(Instance->Element->Visual)->Box = Box;
	Symbol->AddInstance(Instance);
	Document.AddSymbol(Symbol);
	return Symbol;
}

// Only exact multiples of 1000 below 5000 are states: 2000 gives "DISABLED", while 1500 and 5000
// come back as numbers.
std::string UiShownState(DWORD Time)
{
	static const char* const Names[] = {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER"};
	if (Time % 1000 == 0 && Time / 1000 < 5)
		return Names[Time / 1000];
	return std::to_string(Time);
}

INT FUiControlLog::Note(OrvelInteractiveInstance* Instance, const std::string& What)
{
	if (!Log.empty())
		Log += ", ";
	Log += std::to_string(Instance->Id) + " " + What;
	return Answer;
}

FUiControlPage::FUiControlPage(std::initializer_list<INT> Kinds)
	: Document(GetFactorySet()->CreateDocument()),
	  Listener(new FUiControlLog(Log))
{
	Page = static_cast<OrvelPage*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_PAGE));
	DWORD Id = 1;
	for (INT Kind : Kinds)
	{
		OrvelInstance* Instance = GetFactorySet()->CreateInstance(Kind);
		Instance->Id = Id++;
		Page->AddInstance(Instance);
	}
	Document->AddSymbol(Page);
	// The fixture's own reference keeps the listener alive when the document goes; the destructor
	// releases it last.
	Listener->AddRef();
	Page->AddListenerToControls(Listener);
}

FUiControlPage::~FUiControlPage()
{
	delete Document;
	Listener->Release();
}

OrvelInteractiveInstance* FUiControlPage::Control(DWORD Id) const
{
	OrvelInstance* Instance = Page->FindInstance(Id);
	return Instance ? Instance->AsInteractive() : nullptr;
}

void FUiControlPage::Link(DWORD From, INT Direction, DWORD To) const
{
	// Control gives null for an unknown id or an instance that is not interactive, so From must
	// name a control. Relinking then turns the stored ids into pointers.
	Control(From)->NeighbourIds[Direction] = To;
	Page->LinkNeighbours();
}

void FUiControlPage::Focus(DWORD Id)
{
	Page->SetFocus(Control(Id));
	// Moving the focus may itself log events, so clearing comes after it.
	Log.clear();
}

std::string FUiControlPage::Press(DWORD Code)
{
	OrvelEvent Event;
	Event.Code = Code;
	// Down is sent before up in separate statements, which fixes the order of the log entries.
	const INT Down = Page->KeyDown(&Event);
	const INT Up = Page->KeyUp(&Event);
	return std::to_string(Down) + "/" + std::to_string(Up);
}

std::string FUiControlPage::FocusName() const { return Page->GetFocus() ? std::to_string(Page->GetFocus()->Id) : "-"; }
