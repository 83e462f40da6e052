#pragma once
#include "core/config/URL.h"
#include "core/containers/Map.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/GameEngineLink.h"

class ULevel;
class ULevelBase;
class APlayerController;
class UPackageMap;
class FOutputDevice;
class ALevelInfo;
class UViewport;
class UMatchmakingSubsystem;

// The concrete engine: the object that engine start-up makes from the class
// "ini:Engine.Engine.GameEngine" names. It owns the current, entry and
// pending levels and the URL of the last map load, loads maps and starts
// play in them. It is the launcher's and the level's FGameEngineLink and
// installs itself as that link when it is constructed.
//
// The game engine's own virtual operations follow those of UEngine, in
// this order.
class UGameEngine : public UEngine, public FGameEngineLink
{
	DECLARE_CLASS(UGameEngine, UEngine, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/game_engine/GameEngineMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	UGameEngine();
	~UGameEngine() override;

	// UObject.
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// USubsystem and UEngine; each is also the FGameEngineLink operation of
	// the same name.
	void Tick(FLOAT DeltaSeconds) override;
	void Init() override;
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	// Frames, the pointer and progress (engine/game_engine/FrameDraw.cpp).
	void Draw(UObject* Viewport, UBOOL Blit, BYTE* HitData, INT* HitSize) override;
	void MouseCaptureNotify(UObject* Viewport, DWORD Flags, INT A, INT B) override;
	void SetPointerPosition(UObject* Player, FLOAT X, FLOAT Y) override;
	// The client's tick rate cap of a network game: its connection's speed
	// over the level's bytes per tick, at most 90; 0 means no limit.
	FLOAT GetMaxTickRate() override;
	// Hands the message (line 0) and the title (line 1) to the player
	// controller's scripts, which show them for Seconds; -1 seconds also
	// opens the HUD's upgrade menu.
	void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds) override;
	// A travel request of a local player (Viewport), carried out by the
	// next tick; and the answer to a server's login challenge.
	void SetClientTravel(UObject* Viewport, const TCHAR* URL, UBOOL bItems, INT TravelType) override;
	INT ChallengeResponse(INT Challenge) override { return ChallengeAnswer(Challenge); }
	// The answer both sides of a login compute for a challenge: a fixed
	// mix of its bits.
	static INT ChallengeAnswer(INT Challenge);

	// The game engine's own operations, in slot order.
	// Travels to URL (it may change it); 1 when the engine now plays the
	// URL's level.
	virtual UBOOL Browse(FURL& URL, TMap<FString, FString>* TravelInfo, FString& Error);
	// Loads the URL's map and starts play in it; the current level, or
	// null (with the running level kept, and the reason in Error) when the
	// map's package is not there, is no package, its tables do not read or
	// it holds no level.
	virtual ULevel* LoadMap(const FURL& URL, ULevelBase* Pending, const TMap<FString, FString>* TravelInfo, FString& Error);
	// Saved games (engine/game_engine/SavedGames.cpp). SaveGame writes the
	// current level as save SaveNumber; 1 when the whole file was written
	// (a failed write keeps the old save). LoadGame refills the current
	// level in place from it; 1 when it loaded, 0 (the level untouched)
	// when the save is missing, damaged or of another level.
	virtual UBOOL SaveGame(INT SaveNumber);
	virtual UBOOL LoadGame(INT SaveNumber);
	virtual UBOOL SaveGameExists(INT SaveNumber);
	virtual void DeleteSaveGame(INT SaveNumber);
	// Closes and deletes the pending level.
	virtual void CancelPending();
	// Draws viewport 0 over its cleared depth and shows it at once.
	virtual void DrawLoadingScreen();
	// The "connecting" progress line with its growing dots.
	virtual void UpdateConnectingMessage();
	// A listening level's master package map: the level's package, the
	// configured server packages and the game's class package.
	virtual void BuildServerPackageMap(UObject* NetDriver, ULevel* Level);
	// Adds the system ini's "ServerPackages" of section "Engine.GameEngine"
	// to ServerPackageNames.
	void ReadServerPackageNames();
	// What must happen before any level is left.
	virtual void NotifyLevelChange();
	// One step of a level load: seats the entry player in viewport 0,
	// draws a frame and advances the loading clock.
	virtual void StepLoadingFrame();
	// An object that is not being destroyed and whose class carries
	// CF_GameQuery.
	virtual UBOOL IsMarkedClassObject(UObject* Object);
	virtual void GameEngineHook1() {}
	virtual void GameEngineHook2() {}

	// FGameEngineLink: the launcher's and the level's view of the engine.
	void SetMeasuredTickRate(FLOAT Rate) override { UEngine::MeasuredTickRate = Rate; }
	FLOAT GetMeasuredTickRate() override { return UEngine::MeasuredTickRate; }
	UBOOL HasLevel() override { return CurrentLevel != nullptr; }
	UBOOL HasPendingLevel() override { return PendingLevel != nullptr; }
	UPrimitive* GetDefaultPrimitive() override { return CylinderPrimitive; }
	UAudioSubsystem* GetAudio() override { return Audio; }
	INT GetStartMode() override { return StartMode; }
	bool GetGameLevels(UObject* Engine, ULevel*& OutCurrent, ULevel*& OutEntry) override;
	void SetClientTravel(UObject* Engine, UObject* Player, const TCHAR* URL, UBOOL bItems, BYTE TravelType) override;
	FURL* GetCurrentURL() override { return &LastTravelURL; }
	// Hands the start on to the mission list.
	void StartMission(INT Entry, INT Kind, INT Role, INT Difficulty, INT Mode) override;
	// The game engine's commands: a word the other console sent
	// (engine/game_engine/GameEngineCommands.cpp).
	UBOOL ExecPeerWord(const TCHAR* Word, FOutputDevice& Ar) override;

	// The second half of LoadMap: starts play in the loaded level (or makes
	// a joined client's copy of it), gives the viewports their players
	// back, and remembers the URL and the player's options. Options is the
	// URL's options text and GameError the game's error text.
	ULevel* StartLoadedLevel(const FURL& URL, const TCHAR* Options, FString& GameError);

private:
	// The init's client half: input, interaction master, viewport, GUI
	// controller and console, the player, audio and the start menu
	// (engine/game_engine/GameEngineInit.cpp).
	void InitClientSide(FURL& StartURL);
	// What differs between the menus the engine starts with and those a
	// travel starts again: the slot of the menu map's document and the
	// page it opens on; at the engine's start there is no menu manager to
	// replace yet, the menu map's mission is selected before its document
	// loads and MenuMapMode is set; after a travel only a listening
	// skirmish map opens its start page (at the start every one does).
	struct FMenuStart
	{
		INT MenuSlot;
		const TCHAR* MenuPage;
		bool bEngineStart;
		bool bSkirmishPageOnlyListening;
	};
	// A new menu manager on Viewport and the current level, then the
	// documents of Map's kind: a menu map's, or the in-game one with the
	// view actor's actions freed and, for a skirmish map ("SKR"), its start
	// page with the view actor paused. A listening skirmish map marks the
	// skirmish host started. URL gives the options (GameEngineInit.cpp).
	void StartMenus(UViewport* Viewport, const TCHAR* Map, const FURL& URL, const FMenuStart& Start);
	// One frame of viewport Viewport drawn at once, with its canvas
	// brought up to date, and shown: the loading screen's (its depth
	// cleared first, shown only when drawn) or a loading step's
	// (engine/game_engine/FrameDraw.cpp).
	void DrawAndPresent(UViewport* Viewport, bool bLoadingScreen);
	// Map loading's steps (engine/game_engine/MapLoading.cpp).
	bool VerifyMapPackage(const FURL& URL, UPackageMap* PackageMap, UObject*& MapParent, FString& Error);
	void FreeViewportActors();
	void LeaveCurrentLevel(const FURL& URL, INT SavedHubDepth);
	void PurgeOldMap();
	void RecordStaticGeometry();
	void SpawnGameInfo(const FURL& URL, UPackageMap* PackageMap);
	void ListenIfHosting(const FURL& URL);
	// The tick's steps (engine/game_engine/Tick.cpp): the levels with
	// their frame-rate bits and the power tick, the garbage a level's
	// clean-up asked for, a server travel whose countdown ran out, the
	// first viewport's travel request, the network level being joined,
	// and a checkpoint save or load.
	void TickLevels(FLOAT DeltaSeconds);
	// The collection a freed batch of destroyed actors asked for: every
	// level's destroyed actors freed, then the garbage, keeping assets.
	void CollectDueGarbage();
	void StartServerTravel(ALevelInfo* Info);
	void TravelViewport(UViewport* Viewport);
	void TickPendingLevel(FLOAT DeltaSeconds);
	void RunCheckpoint();
};

// The game engine's shared state.
//
// The map-load phase: 1 set by the init before its fall-back browse, 2 by
// the tick while a joined client's map loads, 3 after it. Map loading only
// asks whether it is 2 (a joined client's copy of a map this boot pass has
// already loaded).
extern INT MapLoadPhase;
constexpr INT MAPLOAD_JoinedClient = 2;
// 1 while the new level's package is loaded; read by the frame draw.
extern INT LevelLoadingFlag;
// 1 while StepLoadingFrame draws, so that a step entered from inside its
// own drawing only counts.
extern UBOOL LoadingFrameBusy;
// The two textures the HUD effects draw with ("WXTexture.t_dirt",
// "WXTexture.misc.t_splats"), loaded and kept by map loading.
extern UObject* HudEffectTextures[2];
// The game engine's tick (engine/game_engine/Tick.cpp): the one-shot
// memory-card request, 1 when the module starts and cleared by the first
// tick on the menu map, which opens the memory-card page; and the latch
// that makes a delayed checkpoint save wait one tick longer than a load.
extern BYTE MemoryCardRequestPending;
extern BYTE CheckpointSaveLatch;

// The engine's version texts a loaded level carries.
constexpr INT ENGINE_VERSION = 2226;
constexpr INT ENGINE_MIN_NET_VERSION = 2000;

// The zone hop counts of a model's zones: Distance[i][j] is the least
// number of connections between zones i and j (0 on the diagonal, 255
// when j cannot be reached from i), from each zone's 64-bit connectivity
// mask.
void BuildZoneHopTable(const QWORD Connectivity[64], BYTE Distance[64][64]);
