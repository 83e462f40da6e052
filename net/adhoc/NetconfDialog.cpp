#include "net/adhoc/NetconfDialog.h"
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "platform/AdhocNet.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MovieKit.h"
#include "platform/SystemEvents.h"

#include <cstring>

namespace
{
	// One black frame: scissor over the screen, the colour buffer
	// cleared, drawing finished.
	void ClearFrame()
	{
		PlatformGfxScissor(0, 0, 480, 272);
		PlatformGfxClearColour(0);
		PlatformGfxClear(GFX_CLEAR_COLOUR);
	}
}

INT RunNetconfDialog(INT Action, const TCHAR* GroupName)
{
	GameEngineHostLink->BeginSystemDialog();

	FAdhocNetconfGroup Group;
	memcpy(Group.GroupName, GroupName, sizeof(Group.GroupName));
	Group.TimeoutSeconds = 60;

	FNetconfParams Params;
	memset(&Params, 0, sizeof(Params));
	Params.Size = NETCONF_PARAM_SIZE;
	INT Language = 1;
	PlatformGetSystemLanguage(&Language);
	Params.Language = Language == 2 || Language == 3 ? Language : 1;
	Params.ConfirmButton = 1;
	Params.GraphicsPriority = 112;
	Params.AccessPriority = 114;
	Params.FontPriority = 113;
	Params.SoundPriority = 111;
	Params.Action = Action == 1 ? NETCONF_ACTION_CREATE : Action == 2 ? NETCONF_ACTION_JOIN
																	  : NETCONF_ACTION_CONNECT;
	Params.Group = &Group;
	Params.Flags1 = 1;
	Params.Flags2 = 0;

	PlatformGfxSync(0);
	// The dialog's frames wait for the vertical blank, unless a replay
	// runs without waiting for the host's clock (as the boot screens): the
	// dialog's steps are its calls, not its time.
	const bool WaitBlanks = PlatformMoviePicturesWait();
	if (PlatformNetconfInitStart(&Params) == 0)
	{
		if (WaitBlanks)
			PlatformDisplayWaitVblankStart();
		for (;;)
		{
			INT Status = PlatformNetconfGetStatus();
			if (Status == 0)
				break;
			ClearFrame();
			if (Status == 2)
			{
				if (PlatformNetconfUpdate(1) < 0)
					Status = 3;
			}
			if (Status == 3)
				PlatformNetconfShutdownStart();
			PlatformGfxSync(0);
			if (WaitBlanks)
				PlatformDisplayWaitVblankStart();
			PlatformGfxSwapBuffers();
			PollSystemCallbacks();
		}
	}
	PollSystemCallbacks();
	GameEngineHostLink->EndSystemDialog();
	return Params.Result;
}
