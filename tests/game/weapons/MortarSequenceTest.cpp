// The mortar's crew sequence of one shot, on a mortar armed in the running
// sample mission: what is queued on the gunner and the loaders with which
// callback, the flags that block a second start, the skipped loaders, the
// shot without any crew animation, and the sound at once.
#include "devkit/script/ScriptBuilder.h"
#include "engine/audio/Sound.h"
#include "tests/game/weapons/MountedGunRig.h"
#include "tests/game/weapons/WeaponClassRig.h"

using namespace WeaponClassRig;

namespace
{
	// A soldier class counting its "AddAnimToQueueFull" requests and keeping
	// the last one's animation and callback class.
	UClass* MortarCrewClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		// A class made by an earlier call is reused, so the package does not get a second one of
		// the same name.
		if (UClass* Found = FindObject<UClass>(Package, "MortarQueueCrew"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "MortarQueueCrew", AjexPawn::GetClassObject());
		UProperty* Queued = AddScriptProperty(Class, UIntProperty::GetClassObject(), "Queued");
		UProperty* LastAnim = AddScriptProperty(Class, UNameProperty::GetClassObject(), "LastAnim");
		UProperty* LastCallback = AddScriptProperty(Class, UObjectProperty::GetClassObject(), "LastCallback");
		// Bearing the name of the pawn's own event, this function receives the requests in its
		// place, so they are counted here and no animation is played by it.
		UFunction* F = MakeFunction(Class, "AddAnimToQueueFull", FF_Event);
		UProperty* Anim = AddGameParm(F, NameKind(), "Anim");
		// The script reads just Anim and Callback, but arguments are matched by position, so the
		// other parameters must be there with their kinds and in this order.
		for (const TCHAR* Parm : {"Priority", "Count", "A", "B"})
			AddGameParm(F, IntKind(), Parm);
		AddGameParm(F, FloatKind(), "Start");
		AddGameParm(F, FloatKind(), "Tween");
		UProperty* Callback = AddGameParm(F, ObjectKind(), "Callback", 0, UClass::GetClassObject());
		AddGameParm(F, IntKind(), "C");
		AddGameParm(F, IntKind(), "D");
		for (const TCHAR* Parm : {"E", "G", "H"})
			AddGameParm(F, FloatKind(), Parm);
		AddGameParm(F, IntKind(), "I");
		AddGameParm(F, UByteProperty::GetClassObject(), "J");
		LinkFunction(F);
		FScriptAssembler Code;
		// Queued = Queued + 1; the EndParms closes the arguments of the native addition.
		Code.Token(Tok::Let).Instance(Queued).Native(GameNative::AddIntInt).Instance(Queued).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Instance(LastAnim).Local(Anim);
		Code.Token(Tok::Let).Instance(LastCallback).Local(Callback);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	// The mortar counting its sounds and its shots without crew.
	UClass* MortarSequenceGunClass()
	{
		// The layers build on each other: a mortar whose script agrees to fire, then one that
		// counts its sounds, then one that counts the FireWithoutCrew event.
		UClass* Base = CountingSoundsClass("CountingMortar", AgreeingClass("AgreeingMortar", AWeapDEMortar::GetClassObject()));
		return MountedGunRig::CountingEventClass("MortarSequenceGun", Base, "FireWithoutCrew", "ShotsWithoutCrew");
	}

	// A copy of one crew member's counters, so the state before a shot can be compared with the
	// state after it.
	struct FMortarCrewSeen
	{
		INT Queued;
		FName Anim;
		UObject* Callback;
	};
	FMortarCrewSeen MortarCrewSeen(AjexPawn* Crew)
	{
		return {ScriptValue<INT>(Crew, "Queued"), ScriptValue<FName>(Crew, "LastAnim"), ScriptValue<UObject*>(Crew, "LastCallback")};
	}
}

TEST_F(WeaponClasses, TheMortarQueuesItsCrewsAnimationsOnceAShotAndPlaysItsSoundAtOnce)
{
	auto [Mortar, Mode] = Arm<AWeapDEMortar, AFireDEMortar>(MortarSequenceGunClass(), AFireDEMortar::GetClassObject());
	// A new object of its own, so comparing pointers proves that the mortar played exactly this
	// sound.
	auto* Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::GetTransientPackage(), FName("MortarShotProbe", FNAME_Add));
	Mortar->MortarFireSound = Sound;
	AjexPawn* Crew[3];
	// Crew[0] serves as gunner, Crew[1] as loader and Crew[2] as second loader throughout.
	for (INT i = 0; i < 3; i++)
		Crew[i] = Pawn(*FString::Printf("MortarCrew%d", i), NextSpot(), 2, MortarCrewClass());
	// References into the mortar's script variables: they follow each shot, which is why the loop
	// takes copies before firing.
	INT& Plays = ScriptValue<INT>(Mortar, "Plays");
	INT& Alone = ScriptValue<INT>(Mortar, "ShotsWithoutCrew");
	const FName Adjust(NAME_de_mortar_gunner_adjust), Load1(NAME_de_mortar_loader_1_fire), Load2(NAME_de_mortar_loader_2_fire);
	UObject* GunnerCallback = UMortarGunnerFireCallback::GetClassObject();
	UObject* ShellCallback = UMortarLoadShellCallback::GetClassObject();
	EXPECT_EQ(GunnerCallback->GetOuter()->GetFName(), FName("jexInventory", FNAME_Add));

	struct FCase
	{
		const char* What;
		bool bGunner, bLoaders, bSkipLoaders;
		DWORD Flags;
		// How many shots without crew the row adds: 1 when nobody gets an animation, either
		// because nobody is there or because the loaders are skipped and the gunner is missing.
		INT Alone;
	} Cases[] = {
		{"the whole crew", true, true, false, AWeapDEMortar::bMortarFiring | AWeapDEMortar::bCrewAnimQueued | AWeapDEMortar::bGunnerAdjusting, 0},
		{"gunner only", true, false, false, AWeapDEMortar::bMortarFiring | AWeapDEMortar::bCrewAnimQueued | AWeapDEMortar::bGunnerAdjusting, 0},
		{"loaders skipped", true, true, true, AWeapDEMortar::bSkipLoaders | AWeapDEMortar::bCrewAnimQueued | AWeapDEMortar::bGunnerAdjusting, 0},
		{"loaders without a gunner", false, true, false, AWeapDEMortar::bMortarFiring | AWeapDEMortar::bCrewAnimQueued, 0},
		{"no crew", false, false, false, AWeapDEMortar::bMortarFiring, 1},
		{"no gunner, loaders skipped", false, true, true, AWeapDEMortar::bSkipLoaders, 1},
	};
	for (const FCase& C : Cases)
	{
		// The same crew serves all rows and its counters keep growing, so each row compares
		// differences and not totals.
		const FMortarCrewSeen Before[3] = {MortarCrewSeen(Crew[0]), MortarCrewSeen(Crew[1]), MortarCrewSeen(Crew[2])};
		const INT PlaysBefore = Plays, AloneBefore = Alone;
		// Assigned, not added, so the flags of the previous row do not block this shot.
		Mortar->MortarFlags = C.bSkipLoaders ? AWeapDEMortar::bSkipLoaders : 0;
		Mortar->Gunner = C.bGunner ? Crew[0] : nullptr;
		Mortar->Loader = C.bLoaders ? Crew[1] : nullptr;
		Mortar->SecondLoader = C.bLoaders ? Crew[2] : nullptr;
		// Goes in through the fire mode, as a shot does, while the second start below calls the
		// sequence directly.
		Mode->PlayFiring();
		EXPECT_EQ(Mortar->MortarFlags, C.Flags) << C.What;
		EXPECT_EQ(Plays, PlaysBefore + 1) << C.What << ": the sound at once";
		EXPECT_EQ(ScriptValue<UObject*>(Mortar, "LastSound"), (UObject*)Sound) << C.What;
		EXPECT_EQ(Alone, AloneBefore + C.Alone) << C.What;
		// Loaders are queued when they are present and not skipped; in the row with skipped
		// loaders both pointers are set and their counts must still stand still.
		const bool bLoaded = C.bLoaders && !C.bSkipLoaders;
		const FMortarCrewSeen Now[3] = {MortarCrewSeen(Crew[0]), MortarCrewSeen(Crew[1]), MortarCrewSeen(Crew[2])};
		EXPECT_EQ(Now[0].Queued, Before[0].Queued + (C.bGunner ? 1 : 0)) << C.What;
		EXPECT_EQ(Now[1].Queued, Before[1].Queued + (bLoaded ? 1 : 0)) << C.What;
		EXPECT_EQ(Now[2].Queued, Before[2].Queued + (bLoaded ? 1 : 0)) << C.What;
		// Checked just for those queued in this row, since the others still hold the animation of
		// an earlier row.
		if (C.bGunner)
		{
			EXPECT_EQ(Now[0].Anim, Adjust) << C.What;
			EXPECT_EQ(Now[0].Callback, GunnerCallback) << C.What;
		}
		if (bLoaded)
		{
			EXPECT_EQ(Now[1].Anim, Load1) << C.What;
			EXPECT_EQ(Now[1].Callback, ShellCallback) << C.What;
			EXPECT_EQ(Now[2].Anim, Load2) << C.What;
			EXPECT_EQ(Now[2].Callback, nullptr) << C.What << ": the second loader's goes without a callback";
		}
		// A second start while the shot is under way does nothing.
		if (C.Flags & (AWeapDEMortar::bMortarFiring | AWeapDEMortar::bCrewAnimQueued))
		{
			// The last row does not get here: with bSkipLoaders alone neither blocking flag is
			// set, so nothing would hold back a second start.
			const INT QueuedNow = MortarCrewSeen(Crew[0]).Queued;
			Mortar->StartMortarFireSequence();
			EXPECT_EQ(Plays, PlaysBefore + 1) << C.What << ": a second start";
			EXPECT_EQ(MortarCrewSeen(Crew[0]).Queued, QueuedNow) << C.What;
		}
	}
	// The shell is in but the gunner still adjusts (his bit alone): no new
	// shot yet.
	Mortar->MortarFlags = AWeapDEMortar::bGunnerAdjusting;
	// Gunner and loader are both present, so the adjusting flag is the one thing left that can
	// hold the shot back.
	Mortar->Gunner = Crew[0];
	Mortar->Loader = Crew[1];
	const INT PlaysBefore = Plays, QueuedBefore = MortarCrewSeen(Crew[1]).Queued;
	Mortar->StartMortarFireSequence();
	// No sound, no loader queued and no flag changed: the start returns before any of its effects.
	EXPECT_EQ(Plays, PlaysBefore);
	EXPECT_EQ(MortarCrewSeen(Crew[1]).Queued, QueuedBefore);
	EXPECT_EQ(Mortar->MortarFlags, AWeapDEMortar::bGunnerAdjusting);
}
