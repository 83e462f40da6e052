/*
 * Builds one small document in memory, writes it out as bytes and stands a menu manager on it for
 * each test. SetUp puts the level, the recording audio and the memory files in place before the
 * manager exists, and TearDown undoes that in the opposite direction. Tests then load the document
 * by name, advance frames with Run and read what the audio heard through TakeCalls, which empties
 * the shared call list each time.
 */
#include "tests/frontend/menu/MenuFixture.h"
#include "core/object/Object.h"
#include "devkit/menu/MenuDocumentWriter.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "ui/base/NameHash.h"
#include "ui/document/Runtime.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"

namespace
{
	FMenuDocInstance MenuTestInstance(INT Kind, const char* Name, bool Posed)
	{
		FMenuDocInstance Instance;
		Instance.Kind = Kind;
		Instance.Id = NameHash(Name);
		Instance.Keyframes.resize(1);
		Instance.StaticPose = Posed;
		return Instance;
	}

	FMenuDocumentSpec MenuTestDocument()
	{
		FMenuDocumentSpec Spec;
		Spec.Name = "Small";
		FMenuDocSymbol Plain;
		Plain.Type = 0;
		Plain.Id = NameHash("P_Plain");
		FMenuDocInstance Play = MenuTestInstance(2, "Play", true);
		Play.Neighbours[1] = NameHash("Quit");
		Play.DefaultFocus = 1;
		FMenuDocInstance Quit = MenuTestInstance(2, "Quit", true);
		Quit.Neighbours[0] = NameHash("Play");
		Plain.Instances = {Play, Quit};

		FMenuDocSymbol Anim;
		Anim.Type = 0;
		Anim.Id = NameHash("P_Anim");
		FMenuDocInstance Go = MenuTestInstance(2, "Go", false);
		Go.Keyframes.resize(2);
		Go.Keyframes[1].Frame = 10;
		FMenuDocAction Stop;
		Stop.Kind = 1;
		// The stop is aimed at the very symbol whose keyframe carries it, so the opening halts
		// itself on frame 10.
		Stop.Target.Symbol = NameHash("P_Anim");
		Go.Keyframes[1].Actions = {Stop};
		Anim.Instances = {Go};

		FMenuDocSymbol Dialog;
		Dialog.Type = 0;
		Dialog.Id = NameHash("Dialog");
		Dialog.Instances = {MenuTestInstance(2, "Yes", true)};
		Spec.Symbols = {Plain, Anim, Dialog};
		return Spec;
	}
}

DWORD MenuTestId(const char* Name)
{
	return NameHash(Name);
}

void MenuManagerTest::SetUp()
{
	SavesTest::SetUp();
	Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), UObject::GetTransientPackage(), FName("MenuLevel", FNAME_Add), 0);
	Level->Engine = Client;
	Audio = NewRecordingAudio();
	AudioLink.Audio = Audio;
	SetEngineAudioLink(&AudioLink);
	URecordingAudio::Calls.clear();

	Menus = new FUiMemoryRuntime();
	const FMenuPath Path("ORVEL/Small.mgb");
	Menus->Files->Files[OrvelPathText(&Path).c_str()] = WriteMenuDocument(MenuTestDocument());

	// As the game engine's start makes it.
	Manager = GMenuManager = new FMenuManager();
	Manager->Init(0);
	Manager->SetViewport(Viewport);
	Manager->Level = Level;
	// Drops what the manager's start recorded, so a test counts only the calls it causes.
	URecordingAudio::Calls.clear();
}

void MenuManagerTest::TearDown()
{
	delete Manager;
	GMenuManager = nullptr;
	// This mark is a global that outlives the manager; left at 1 it would hold back the music in
	// the next test.
	GMenuMusicPlaying = 0;
	delete Menus;
	SetEngineAudioLink(nullptr);
	SavesTest::TearDown();
}

std::vector<std::string> MenuManagerTest::TakeCalls(const std::string& Prefix)
{
	std::vector<std::string> Out;
	for (const std::string& Call : URecordingAudio::Calls)
		if (Call.rfind(Prefix, 0) == 0)
			Out.push_back(Call);
	// Calls that did not match are dropped too, so asking for one prefix loses the others. An
	// empty prefix matches every call.
	URecordingAudio::Calls.clear();
	return Out;
}

void MenuManagerTest::Run(INT Count, FLOAT Seconds)
{
	for (INT i = 0; i < Count; i++)
	{
		Manager->PreTick();
		Manager->Tick(Seconds);
	}
}
