#pragma once
// The option pages' tests press keys by letter: L R U D left, right, up,
// down; S square, X cross, O circle (each down and up); l a Left held down
// only (let go by ReleaseHeldLeft).
#include "frontend/menu/MenuManager.h"

inline void PressOptionsKeys(FMenuManager& Manager, const char* Keys)
{
	for (const char* Key = Keys; *Key; Key++)
	{
		if (*Key == 'l')
		{
			Manager.HandleInput(&MenuKeyLeft, true, 0.f);
			continue;
		}
		const OrvelEvent* Event = *Key == 'L' ? &MenuKeyLeft
			: *Key == 'R'                     ? &MenuKeyRight
			: *Key == 'U'                     ? &MenuKeyUp
			: *Key == 'D'                     ? &MenuKeyDown
			: *Key == 'S'                     ? &MenuKeySquare
			: *Key == 'X'                     ? &MenuKeyCross
											  : &MenuKeyCircle;
		Manager.HandleInput(Event, true, 0.f);
		Manager.HandleInput(Event, false, 0.f);
	}
}

inline void ReleaseHeldLeft(FMenuManager& Manager)
{
	Manager.HandleInput(&MenuKeyLeft, false, 0.f);
}
