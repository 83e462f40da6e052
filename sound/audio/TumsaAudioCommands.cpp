// The audio subsystem's console commands.
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <vector>

namespace
{
	// The game engine of the first viewport's level, or none.
	UGameEngine* FirstViewportEngine()
	{
		// Each step may come up empty: no viewport, no controller on it, no level. The cast also
		// gives null for a level whose engine is of another class, so callers must test the
		// result.
		UViewport* Viewport = TumsaViewport(0);
		APlayerController* Controller = Viewport ? Viewport->Actor : nullptr;
		ULevel* Level = Controller ? Controller->OwningLevel : nullptr;
		return Level ? Cast<UGameEngine>(Level->Engine) : nullptr;
	}

	void SetShowSound(INT On)
	{
		if (UGameEngine* Engine = FirstViewportEngine())
			Engine->bShowSound = On;
	}

	// GROUP NAME=: the group's event names, "," between two.
	void LogGroup(const TCHAR* Group, FOutputDevice& Ar)
	{
		const INT Count = SND_fn_lGetEventNameCount(Group);
		if (Count <= 0)
			return;
		// One slot of 49 bytes per name, 48 characters and the terminator; three names take 147
		// bytes.
		std::vector<char> Buffer((size_t)Count * 49, 0);
		char(*Names)[49] = (char(*)[49])Buffer.data();
		const INT Got = SND_fn_lGetEventNames(Group, Names);
		// Both bounds are needed: Got is what was filled in, Count is what the buffer has room
		// for.
		for (INT i = 0; i < Got && i < Count; i++)
		{
			if (i)
				Ar.Log(",");
			// Ends a name that fills its whole slot, so Log cannot run on into the next one.
			Names[i][48] = 0;
			Ar.Log(Names[i]);
		}
	}
}

UBOOL UTumsaAudioSubsystem::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	const TCHAR* Stream = Cmd ? Cmd : "";
	FName Name;
	if (ParseCommandWord(Stream, "GROUP"))
	{
		if (TumsaAudioInitialised() && ParseName(Stream, "NAME=", Name))
			LogGroup(Name.ToText(), Ar);
		// GROUP answers 1 even when nothing was listed; the other commands act and still return 0.
		return 1;
	}
	if (ParseCommandWord(Stream, "PLAY"))
	{
		// PLAY without a name is a stop: it clears the sounds that are not music.
		if (!ParseName(Stream, "NAME=", Name))
			StopNonMusicSounds();
		else if (TumsaAudioInitialised())
		{
			// Once, without an object, in the engine's own type.
			if (SndEvent* Event = SND_fn_pGetEventById((DWORD)SND_fn_lGetEventIdFromName(Name.ToText())))
				SND_fn_lSendSoundEvent(-1, -1, 0, Event, 0, 0, SND_NO_THEME_JUMP, 0.f);
		}
		return 0;
	}
	if (ParseCommandWord(Stream, "STOP"))
	{
		// This leaves the records alone; the next Update finds their events ended and drops them.
		if (TumsaAudioInitialised())
			SND_fn_vStopAllSoundEvents();
	}
	else if (ParseCommandWord(Stream, "SHOWSOUND"))
		SetShowSound(1);
	else if (ParseCommandWord(Stream, "UNSHOWSOUND"))
		SetShowSound(0);
	return 0;
}
