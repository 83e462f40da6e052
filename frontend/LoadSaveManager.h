#pragma once
#include "core/object/CoreClasses.h"

class UClient;

// The profile and save-game manager: the client makes one from the class
// "ini:Engine.Engine.LoadSaveManager" names, initialises it with itself and
// offers it every command the client's own commands do not take. This
// base class keeps nothing and takes no command; the game's manager
// derives from it.
class ULoadSaveManager : public UObject
{
	DECLARE_CLASS(ULoadSaveManager, UObject, UObject)
public:
	ULoadSaveManager() {}

	virtual void Init(UClient* InClient) { (void)InClient; }
	// 1 when the manager took Cmd.
	virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}
};

// Registers the manager class (package "Engine") and installs the link
// through which the client reaches managers
// (engine/game_engine/LoadSaveManagerLink.h). Idempotent.
UClass* RegisterLoadSaveManager();
