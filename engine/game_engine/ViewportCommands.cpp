// The viewport's console commands.
#include "engine/game_engine/Viewport.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Input.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnLink.h"
#include "engine/render/RenderDevice.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	// Seconds after a speed change in a network game before the next one.
	constexpr FLOAT SpeedChangeInterval = 15.f;
}

UBOOL UViewport::ExecNetCommand(const TCHAR* Cmd, FOutputDevice& Ar)
{
	APlayerController* A = Actor;
	ULevel* Level = A->OwningLevel;
	UObject* Driver = Level ? Level->NetDriver : nullptr;
	UObject* Server = Driver ? NetDriverLink->GetServerConnection(Driver) : nullptr;
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "INJECT"))
	{
		if (Server)
		{
			Ar.Logf("Injecting: %s", Str);
			NetDriverLink->SendConnectionText(Server, Str);
		}
		return 1;
	}
	bool Lan = false;
	if (!ParseCommandWord(Str, "NETSPEED"))
	{
		Str = Cmd;
		if (!ParseCommandWord(Str, "LANSPEED"))
			return 0;
		Lan = true;
	}
	const INT Speed = TextToInt(Str);
	ALevelInfo* Info = A->Level;
	const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
	// Lower speeds, and a change too soon after the last, are taken and
	// change nothing.
	if (Speed < APlayerController::MinAppliedNetSpeed || !(Now > A->NextSpeedChangeTime))
		return 1;
	if (Info && Info->NetMode != 0)
		A->NextSpeedChangeTime = Now + SpeedChangeInterval;
	if (UPlayer* Defaults = (UPlayer*)UPlayer::GetClassObject()->GetDefaultObject())
	{
		(Lan ? Defaults->ConfiguredLanSpeed : Defaults->ConfiguredInternetSpeed) = Speed;
		Defaults->SaveConfig();
	}
	if (Server && NetDriverLink->ConnectionURLHasOption(Server, "LAN") == Lan)
	{
		// A driver without a positive rate would leave the connection a
		// speed that moves divide by: the speeds then stay as they are.
		const INT MaxRate = NetDriverLink->GetMaxClientRate(Driver);
		if (MaxRate > 0)
		{
			const INT Applied = Speed < MaxRate ? Speed : MaxRate;
			CurrentNetSpeed = Applied;
			PawnLink->SetPlayerNetSpeed(Server, Applied);
		}
		TCHAR Line[64];
		snprintf(Line, sizeof(Line), "NETSPEED %i", Speed);
		NetDriverLink->SendConnectionText(Server, Line);
	}
	return 1;
}

UBOOL UViewport::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (!Actor)
		return 0;
	if (Input && Input->Exec(Cmd, Ar))
		return 1;
	if (RenderDevice && RenderDevice->Exec(Cmd, Ar))
		return 1;
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "ISFULLSCREEN"))
	{
		Ar.Log(IsFullscreen() ? "true" : "false");
		return 1;
	}
	Str = Cmd;
	if (ParseCommandWord(Str, "GETPING"))
		return 1;
	// The offline build has no network commands.
	if (!IsOfflineBuild() && ExecNetCommand(Cmd, Ar))
		return 1;
	Str = Cmd;
	if (ParseCommandWord(Str, "CINEMATICSRATIO"))
	{
		CinematicRatio = (FLOAT)atof(Str);
		return 1;
	}
	Str = Cmd;
	if (ParseCommandWord(Str, "CINEMATICS"))
	{
		if (*Str)
			bCinematic = TextToInt(Str);
		else
			bCinematic = !bCinematic;
		return 1;
	}
	if (Console && Console->ExecScriptCommand(Cmd, Ar, (UObject*)Actor->Pawn))
		return 1;
	return UPlayer::Exec(Cmd, Ar);
}
