#pragma once

class FScriptAssembler;
class UClass;
class UProperty;

// START's pause menu on the player's controller class (START is bound to
// "ShowMenu" in the sample's controls):
//
//   exec function ShowMenu()
//   {
//       AOpenMenu(2);
//       if (MenuInputFocus != 0) APause(true);
//   }
//   event APause(bool bPause)
//   {
//       if (Level.NetMode == NM_Client) return;
//       if (bPause) Level.Pauser = self; else Level.Pauser = None;
//   }
//
// The menu native opens the mission kind's pause page, which takes the
// menu's input; only then does the game stand still under it (a kind that
// opens no page leaves the game running, never paused without a page to
// resume it). The pages' resume sends "APause" with false. A network
// client pauses nothing of its own: the level it shows is the server's.
// False when a member or the engine's menu native is missing.
bool AddSamplePauseMenu(UClass* Controller);

// The statement "if (bPause) Level.Pauser = self; else Level.Pauser = None;"
// with the function's bool parameter Paused (the pause menu's and the
// mission script's pause share it).
void EmitPauserFromBool(FScriptAssembler& Code, UProperty* Level, UProperty* Pauser, UProperty* Paused);
