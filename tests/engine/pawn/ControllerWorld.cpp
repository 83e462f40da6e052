/*
 * Builds a small level for each test and lets script events be observed from C++. SetUp loads the
 * engine's script package, binds the natives under test to fixed numbers and only then makes the
 * map, level and level info. Recording classes are assembled in bytecode: each event calls one
 * recording native, which appends to the static Heard list that the tests read. The remaining
 * helpers run single natives or latent polls on an actor. TearDown resets the shared globals and
 * stops the package system.
 */
#include "tests/engine/pawn/ControllerWorld.h"
#include "core/script/NativeOperands.h"

std::vector<std::string> ControllerWorld::Heard;

namespace
{
	DWORD execRecordEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		// The end marker has to be consumed too, or the script would go on reading in the middle
		// of this call.
		Stack.SkipEndOfParms();
		ControllerWorld::Heard.push_back(std::string(Self->GetName()) + " " + Event.ToText());
		return NR_NoValue;
	}

	// The natives under test, by name as the engine registers them.
	FNative NativeNamed(const TCHAR* Name)
	{
		FNativeRow* Row = FindControllerNative(Name);
		return Row ? Row->Routine : nullptr;
	}
}

void ControllerWorld::SetUp()
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	const struct
	{
		INT Number;
		const TCHAR* Name;
	} Natives[] = {
		{NATIVE_JogFatigue, "intAControllerexecJogFatigue"},
		{NATIVE_IsFacingFocus, "intAControllerexecIsFacingFocus"},
		{NATIVE_StopWaiting, "intAControllerexecStopWaiting"},
		{NATIVE_InLatentExecution, "intAControllerexecInLatentExecution"},
		{NATIVE_WaitForLanding, "intAControllerexecWaitForLanding"},
		{NATIVE_FinishRotation, "intAControllerexecFinishRotation"},
		{NATIVE_EndClimbLadder, "intAControllerexecEndClimbLadder"},
		{NATIVE_SetTickRateActor, "intAActorexecSetTickRateActor"},
		{NATIVE_MakeNoise, "intAActorexecMakeNoise"},
		{NATIVE_PlayerCanSeeMe, "intAActorexecPlayerCanSeeMe"},
		{NATIVE_SameTeamAs, "intAControllerexecSameTeamAs"},
	};
	for (const auto& N : Natives)
	{
		FNative Routine = NativeNamed(N.Name);
		// Checked before registering, so a misspelt name stops the setup here and no null routine
		// gets under a number.
		ASSERT_NE(Routine, nullptr) << N.Name;
		RegisterNative(N.Number, Routine);
	}
	RegisterNative(NATIVE_RecordEvent, &execRecordEvent);
	ScriptingEnabled = 1;
	Heard.clear();
	Map = UObject::CreatePackage(nullptr, "ControllerMap");
	Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::GetClassObject(), FName("Info"), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(Info, nullptr);
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Info->TimeDilation = 1.f;
}

void ControllerWorld::TearDown()
{
	Heard = {};
	ScriptingEnabled = 0;
	// Put back for the next test, in case this one switched the build.
	BuildConfig = BUILD_Online;
	StopPackageSystem();
}

AActor* ControllerWorld::SpawnOf(UClass* Class, const TCHAR* Name)
{
	AActor* A = Level->SpawnActor(Class, FName(Name, FNAME_Add), FVector(0.f, 0.f, 0.f), FRotator());
	// EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
	// failed spawn is reported and null goes back to the caller.
	EXPECT_NE(A, nullptr) << Name;
	if (A)
		A->Role = AActor::ROLE_Authority;
	return A;
}

UClass* ControllerWorld::RecordingClass(
	const TCHAR* Name, UClass* Super, const std::vector<std::pair<const TCHAR*, UClass*>>& Events, DWORD FunctionFlags)
{
	UClass* Class = MakeScriptClass(Map, Name, Super);
	for (const auto& E : Events)
	{
		UFunction* F = MakeFunction(Class, E.first, FunctionFlags);
		if (E.second)
		{
			UProperty* Parm = (UProperty*)UObject::ConstructObject(E.second, F, FName("Parm", FNAME_Add), 0);
			Parm->ArrayCount = 1;
			Parm->PropFlags |= PF_Parm;
			// The parameter is attached before LinkFunction, so that linking finds it on the
			// function.
			F->FirstChild = Parm;
		}
		LinkFunction(F);
		FScriptAssembler Code;
		// The event's own name is baked into its body as a constant, so calling "AnimEnd" on Mind
		// records "Mind AnimEnd".
		Code.Native(NATIVE_RecordEvent).NameConst(E.first).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}
	FinishScriptClass(Class);
	return Class;
}

AAIController* ControllerWorld::SpawnRecording(const TCHAR* Name)
{
	static const std::vector<std::pair<const TCHAR*, UClass*>> Events = {
		{"LongFall", nullptr}, {"MonitoredPawnAlert", nullptr}, {"AnimEnd", UIntProperty::GetClassObject()}};
	// The class is built at the first spawn in a map and found again for later ones, so several
	// controllers can share it.
	UClass* Class = FindObject<UClass>(Map, "RecordingMind");
	if (!Class)
		Class = RecordingClass("RecordingMind", AAIController::GetClassObject(), Events);
	return (AAIController*)SpawnOf(Class, Name);
}

void ControllerWorld::RunNative(UObject* Self, INT Number)
{
	FScriptAssembler Code;
	Code.Native(Number).EndParms();
	RunScriptStatements(Self, Map, Code);
}

void ControllerWorld::Poll(AActor* Actor, FLOAT DeltaSeconds)
{
	FStateFrame* Frame = Actor->StateFrame;
	ASSERT_NE(Frame, nullptr);
	// LatentAction doubles as the index into NativeTable, so an actor that is not waiting has no
	// poll to run and fails here.
	ASSERT_GT(Frame->LatentAction, 0);
	FLOAT Step = DeltaSeconds;
	NativeTable[Frame->LatentAction](Actor, *Frame, &Step);
}

std::string ControllerWorld::RunForString(UObject* Self, FScriptAssembler& Code)
{
	// Plain storage that the script run fills with the result. As no FString is declared, its
	// destructor is called by hand, after the text has been copied out. Code must be one statement
	// with a string result.
	alignas(FString) BYTE Raw[sizeof(FString)];
	RunScriptStatements(Self, Map, Code, 1, Raw, sizeof(Raw));
	FString* Text = (FString*)Raw;
	std::string Out = **Text;
	Text->~FString();
	return Out;
}
