// Starting a mission: the sound winds down, the options record goes to
// graphics memory, and the menu viewport's player controller travels to
// the reboot URL.
#include "core/containers/Array.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/Actor.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "game/rules/MissionList.h"

#include <new>

namespace
{
	// Sound category whose sounds the stop-everything leaves playing.
	constexpr INT MusicCategory = 13;
	constexpr INT WindDownRounds = 50;
	constexpr FLOAT WindDownStep = 0.007f;
	// Returning to the menu: its entry 0 at difficulty 1.
	constexpr INT MenuEntry = 0;
	constexpr INT MenuDifficulty = 1;

	void WindDownSound(AActor* ViewportActor)
	{
		ULevel* Level = ViewportActor ? ViewportActor->OwningLevel : nullptr;
		UAudioSubsystem* Audio = Level ? EngineAudio(Level->Engine) : nullptr;
		if (!Audio)
			return;
		Audio->StopAllSounds(0.f);
		Audio->FadeOutAndStop(MusicCategory, 0.f);
		PumpAudioFades(Audio, Level->GetLevelInfo(), WindDownRounds, WindDownStep, WindDownStep);
	}

	// Sends "ClientTravel" (URL, travel type 0, no items) when the
	// receiver's script declares it as a string, a byte and a bool.
	void SendClientTravel(AActor* Receiver, const FString& URL)
	{
		UFunction* F = Receiver ? Receiver->FindScriptFunction(FName("ClientTravel", FNAME_Add)) : nullptr;
		if (!F)
			return;
		UProperty* Parms[3] = {};
		INT Count = 0;
		for (FFieldIterator It(F); It && Count < 3; ++It)
			if (It->PropFlags & PF_Parm)
				Parms[Count++] = *It;
		if (Count < 3 || !Parms[0]->IsA(UStrProperty::GetClassObject()) || !Parms[1]->IsA(UByteProperty::GetClassObject()) ||
			!Parms[2]->IsA(UBoolProperty::GetClassObject()))
			return;
		for (UProperty* P : Parms)
			if (P->Offset < 0 || P->Offset + P->GetSize() > F->ParamsSize)
				return;
		TArray<BYTE> Block;
		Block.AddZeroed(F->ParamsSize + 16);
		FString* Text = new (&Block[0] + Parms[0]->Offset) FString(URL);
		Block[Parms[1]->Offset] = 0;
		*(DWORD*)(&Block[0] + Parms[2]->Offset) &= ~((UBoolProperty*)Parms[2])->ValueBit;
		Receiver->CallEvent(F, &Block[0]);
		Text->~FString();
	}
}

void FMissionList::StartMission(INT Index, INT NewKind, INT Role, INT NewDifficulty, INT Mode)
{
	FString Map;
	const FString URL = StartURLOf(Index, NewKind, NewDifficulty, Mode, Map);
	if (!URL.Len())
	{
		// An entry without a usable map returns to the menu; a menu map
		// without one starts nothing.
		if (NewKind != MK_MenuMap)
			StartMission(MenuEntry, MK_MenuMap, SR_None, MenuDifficulty, 0);
		return;
	}
	AActor* ViewportActor = MenuManagerLink->GetViewportActor();
	WindDownSound(ViewportActor);
	MenuManagerLink->SaveStateToVram();
	MissionIndex = Index;
	if (NewKind != MK_MenuMap)
		Kind = NewKind;
	MapName = Map;
	SessionRole = Role;
	SendClientTravel(ViewportActor, URL);
}
