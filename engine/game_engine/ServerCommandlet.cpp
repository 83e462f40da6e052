/*
 * Builds the engine object the ini names, initialises it and ticks it with the time measured
 * between frames until EngineRunning drops or ExitRequested is set.
 */
#include "engine/game_engine/ServerCommandlet.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/config/ConfigCache.h"
#include "engine/game_engine/Engine.h"

IMPLEMENT_CLASS_FULL(UServerCommandlet, "Engine", "ServerCommandlet", CF_Transient | CF_NetClass, nullptr, &UServerCommandlet::StaticConstructor)

void UServerCommandlet::StaticConstructor(UObject* Defaults)
{
	UServerCommandlet* Commandlet = (UServerCommandlet*)Defaults;
	// Clearing comes last, so 0x4 and 0x8 end up off whatever the word held: 0x0C becomes 0x13.
	Commandlet->Reserved = (Commandlet->Reserved | FlagsSet) & ~FlagsCleared;
}

INT UServerCommandlet::Main(const TCHAR* Parms)
{
	(void)Parms;
	TCHAR Language[256];
	if (GlobalConfigCache && GlobalConfigCache->GetString("Engine.Engine", "Language", Language, 256))
		SetLanguage(Language);

	UClass* EngineClass = LoadClassByName(UEngine::GetClassObject(), nullptr, "ini:Engine.Engine.GameEngine");
	UEngine* Engine = EngineClass ? (UEngine*)ConstructObject(EngineClass, GetTransientPackage(), FName(), 0) : nullptr;
	// No class or no object gives the same 0 as a normal end.
	if (!Engine)
		return 0;
	Engine->Init();

	EngineRunning = 1;
	FLOAT Previous = GetSeconds();
	FLOAT SecondStart = Previous;
	INT Frames = 0;
	while (EngineRunning && !ExitRequested)
	{
		FLOAT Now = GetSeconds();
		Engine->Tick(Now - Previous);
		Previous = Now;
		Frames++;
		// The rate averages more than a second of frames: 45 frames over 1.5 seconds give 30.
		if (Now > SecondStart + 1.f)
		{
			Engine->MeasuredTickRate = (FLOAT)Frames / (Now - SecondStart);
			SecondStart = Now;
			Frames = 0;
		}
		Engine->GetMaxTickRate();
	}
	EngineRunning = 0;
	return 0;
}
