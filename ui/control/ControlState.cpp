#include "ui/control/ControlState.h"
#include "ui/element/TimeMode.h"
#include "ui/timeline/Symbol.h"

OrvelButtonSymbol* OrvelAsStateSymbol(OrvelSymbol* Symbol)
{
	if (!Symbol)
		return nullptr;
	const INT Type = Symbol->GetType();
	if (Type != ORVEL_SYMBOL_BUTTON && Type != ORVEL_SYMBOL_CHECKBOX)
		return nullptr;
	// A host's symbol class may report either type: only a button symbol
	// has state frames.
	return dynamic_cast<OrvelButtonSymbol*>(Symbol);
}

bool OrvelPoseState(OrvelSymbol* Symbol, INT State, const OrvelTimeMode* Mode, DWORD& Time, BYTE& Playing)
{
	OrvelButtonSymbol* Button = OrvelAsStateSymbol(Symbol);
	if (!Button)
		return false;
	Button->GotoState(State, true, Mode && Mode->PlayFlag());
	Time = Button->Time;
	Playing = Button->IsPlaying() ? 1 : 0;
	return true;
}
