// The menu manager's options record: applying it to the engine, and its
// hand-over across reboots and module switches in graphics memory.
#include "frontend/menu/MenuManager.h"
#include "frontend/FrontEndHost.h"
#include "core/containers/Name.h"
#include "core/script/Script.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PlayerInput.h"
#include "game/rules/MissionList.h"
#include "platform/MemoryMap.h"
#include "render_psp/GEFrame.h"

#include <cstring>

namespace
{
	// The option-off bits of the player controller's word: set while the
	// option is off.
	constexpr DWORD OptionOffSuppressionIcons = 1u << 0;
	constexpr DWORD OptionOffSubtitles = 1u << 1;
	constexpr DWORD OptionOffHints = 1u << 2;
	constexpr DWORD OptionOffTraining = 1u << 3;
	constexpr DWORD OptionOffAllyNames = 1u << 4;
	constexpr INT HardestDifficulty = 3;

	// The bits are inverted: switching an option on clears its bit. With OptionsOff at 2, turning
	// hints off gives 6, and turning them on again gives 2.
	void SetOptionOff(APlayerController* Player, DWORD Bit, BYTE bOn)
	{
		Player->OptionsOff = bOn ? (Player->OptionsOff & ~Bit) : (Player->OptionsOff | Bit);
	}

	// Handed to the script event as raw memory with its size, so the layout has to match the
	// event's parameters.
	struct FAimingHelpParms
	{
		BYTE bOn;
	};

	BYTE* HandOverBlock()
	{
		return (BYTE*)PlatformPtr(EDRAM_BASE + GE_OPTIONS_RECORD);
	}
}

INT FMenuManager::ApplyOptions()
{
	FOptionsRecord& R = Options;
	// One volume out of range is enough to reset the option fields, and this comes before any of
	// them is applied.
	if (!IsVolumeLevel(R.MusicVolume) || !IsVolumeLevel(R.DialogVolume) || !IsVolumeLevel(R.EffectsVolume))
		ResetOptionFields(R);

	// Without a level or an audio system only the volumes are skipped; the other options still
	// apply.
	if (UAudioSubsystem* Audio = Level ? EngineAudio(Level->Engine) : nullptr)
	{
		const struct
		{
			INT Group;
			INT Level;
		} Volumes[] = {{OPTIONS_MUSIC_GROUP, R.MusicVolume}, {OPTIONS_DIALOG_GROUP, R.DialogVolume}, {OPTIONS_EFFECTS_GROUP, R.EffectsVolume}};
		// Levels become steps of 20: level 4 sets 80.
		for (const auto& Volume : Volumes)
			if (IsVolumeLevel(Volume.Level))
				Audio->SetCategoryVolume(Volume.Group, (INT)((FLOAT)Volume.Level * 20.0f));
	}

	// Called before the test for a controller, because the key group can also be set on the
	// viewport's input alone.
	const INT Result = ApplyControlOptions(R.ControllerType, R.bInvertAim, R.bAimingHelp);
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	if (!Player)
		return 0;
	const BYTE Game[MENU_GAME_OPTIONS] = {R.bCrosshair, R.bTraining, R.bHints, R.bSubtitles, R.bSuppressionIcons, R.bAllyNames};
	ApplyGameOptions(Game);
	// At the hardest difficulty the suppression icons are on whatever the record says. This has to
	// follow ApplyGameOptions, which may have just set the bit; the record itself is not changed.
	if (GMissionList && GMissionList->Difficulty == HardestDifficulty)
		Player->OptionsOff &= ~OptionOffSuppressionIcons;
	return Result;
}

INT FMenuManager::ApplyControlOptions(INT ControllerType, BYTE bInvertAim, BYTE bAimingHelp)
{
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	// Type 1 gives group 4; a type other than 0 or 1 gives -1, which keeps the current key group.
	const INT KeyGroup = ControllerType == 0 ? 0 : ControllerType == 1 ? 4
																	   : -1;
	if (KeyGroup >= 0)
	{
		if (Player)
			Player->SetKeyGroup(KeyGroup);
		else if (UInput* Input = Viewport ? Cast<UInput>(ClientLink->GetViewportInput(Viewport)) : nullptr)
			Input->KeyGroup = KeyGroup;
	}
	if (!Player)
		return 0;

	// Only the lowest bit of bInvertAim counts, so a value of 2 means not inverted.
	if (UPlayerInput* Input = Cast<UPlayerInput>(Player->PlayerInput))
		Input->InputFlags = (bInvertAim & 1) ? (Input->InputFlags | UPlayerInput::bInvertLookUp)
											 : (Input->InputFlags & ~UPlayerInput::bInvertLookUp);

	FAimingHelpParms Parms{bAimingHelp};
	return CallEventWith(Player, FName("SetAimingHelp", FNAME_Add), &Parms, sizeof(Parms)) ? 1 : 0;
}

void FMenuManager::ApplyGameOptions(const BYTE (&Values)[MENU_GAME_OPTIONS])
{
	APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
	if (!Player)
		return;
	Player->bShowCrosshair = Values[0];
	// The order has to match Values from its second entry on: Values[2], the hints, goes with
	// OffBits[1]. The crosshair has a byte of its own and no bit here.
	const DWORD OffBits[MENU_GAME_OPTIONS - 1] = {
		OptionOffTraining, OptionOffHints, OptionOffSubtitles, OptionOffSuppressionIcons, OptionOffAllyNames};
	for (INT Index = 1; Index < MENU_GAME_OPTIONS; Index++)
		SetOptionOff(Player, OffBits[Index - 1], Values[Index]);
}

void FMenuManager::SaveStateToVram()
{
	memcpy(HandOverBlock(), &Options, sizeof(Options));
}

void FMenuManager::RestoreOptionsFromBoot()
{
	// Without a boot copy the live options stay as they are.
	const BYTE* Boot = FrontEndHost->GetOptionsBootCopy();
	if (!Boot)
		return;
	memcpy(&Options, Boot, sizeof(Options));
	CheckOptionsRecord(Options);
}

void FMenuManager::RestoreOptionsRecord(const BYTE* Record, INT Size)
{
	// A record of another size is ignored whole, and both copies keep their values.
	if (!Record || Size != (INT)sizeof(FOptionsRecord))
		return;
	memcpy(&Options, Record, sizeof(Options));
	CheckOptionsRecord(Options);
	// Copied after the check, so the saved copy holds the checked values too.
	SavedOptions = Options;
}

void FMenuManager::ReapplyOptions()
{
	// Makes the blend again if it was forgotten since.
	EnsureMenuFinalBlend();
	ApplyOptions();
}
