// The engine's link to the menu manager, and the front end's start-up.
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/saves/ProfileStore.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "core/base/Memory.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/Viewport.h"
#include "game/rules/MissionList.h"
#include "platform/ImageSection.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

ENGINE_IMAGE_DATA BYTE GPartnerLost = 0;
ENGINE_IMAGE_DATA BYTE GNetGameRunning = 0;

namespace
{
	// Passes the engine's calls on to GMenuManager. Calls that need the manager do nothing while
	// there is none, and queries about its state then answer false, zero or null, so the engine
	// may call at any time.
	class FFrontEndMenuLink : public FMenuManagerLink
	{
	public:
		void Draw() override
		{
			if (GMenuManager)
				GMenuManager->Draw();
		}
		bool KeyEvent(INT MenuKey, bool bPressed) override
		{
			// A code without a record becomes a null key, which HandleInput answers with 0, or
			// with 1 while menu input is off.
			return GMenuManager && GMenuManager->HandleInput(MenuKeyRecord(MenuKey), bPressed, 0.f) != 0;
		}
		void OpenPage(const TCHAR* Name) override
		{
			// Neither an overlay nor a replacement: the page that was on top stays on the stack
			// below, and PopPage can bring it back.
			if (GMenuManager)
				GMenuManager->OpenPage(Name, false, false);
		}
		void PopPage() override
		{
			if (GMenuManager && GetRuntime())
				GetRuntime()->PageStack.PopPage(false, 0);
		}
		AActor* GetViewportActor() override
		{
			return GMenuManager && GMenuManager->Viewport ? (AActor*)GMenuManager->Viewport->Actor : nullptr;
		}
		INT GetMissionKind() override { return GMissionList ? GMissionList->Kind : 0; }
		bool HasLostPartner() override { return GPartnerLost != 0; }
		bool ReportsPartnerFailure() override { return Status(FMenuManager::STATUS_HostSpectated); }
		bool BarsContinueFailed() override { return Status(FMenuManager::STATUS_ContinueFailed); }
		void SetContinueFailed() override { SetStatus(FMenuManager::STATUS_ContinueFailed); }
		INT GetCategoryVolumeLevel(INT Category) override
		{
			if (!GMenuManager)
				return 0;
			// This is the level as the record keeps it, not the volume given to the audio: music
			// level 3 answers 3 here, while ApplyOptions sets 60.
			const FOptionsRecord& R = GMenuManager->Options;
			return Category == OPTIONS_MUSIC_GROUP  ? R.MusicVolume
				: Category == OPTIONS_DIALOG_GROUP  ? R.DialogVolume
				: Category == OPTIONS_EFFECTS_GROUP ? R.EffectsVolume
													: 0;
		}

		bool HasManager() override { return GMenuManager != nullptr; }
		void CreateManager() override
		{
			// An existing manager is kept. A new one has no runtime until Init is called, and its
			// memory comes from the engine's allocator, which is why DestroyManager frees it with
			// EngineDelete.
			if (!GMenuManager)
				GMenuManager = new (EC_EngineNew) FMenuManager();
		}
		void Init(INT Language) override
		{
			if (GMenuManager)
				GMenuManager->Init(Language);
		}
		void SetViewport(UObject* Viewport) override
		{
			// An object that is not a viewport fails the cast, and the manager is then left
			// without a viewport.
			if (GMenuManager)
				GMenuManager->SetViewport(Cast<UViewport>(Viewport));
		}
		void SetLevel(AActor* LevelInfo) override
		{
			if (GMenuManager)
				GMenuManager->SetLevel(LevelInfo);
		}
		void SetCurrentLevel(ULevel* Level) override
		{
			// ApplyOptions finds the audio system through this level, so without it the volumes
			// are not applied.
			if (GMenuManager)
				GMenuManager->Level = Level;
		}
		void LoadDocument(const TCHAR* Name, INT Slot) override
		{
			if (GMenuManager)
				GMenuManager->LoadDocument(Name, Slot);
		}
		void SwitchToPage(const TCHAR* Page) override
		{
			if (GMenuManager)
				GMenuManager->SwitchToPage(Page);
		}
		void ApplyOptions() override
		{
			if (GMenuManager)
				GMenuManager->ApplyOptions();
		}
		void RestoreOptionsRecord(const BYTE* Record, INT Size) override
		{
			if (GMenuManager)
				GMenuManager->RestoreOptionsRecord(Record, Size);
		}
		void RefreshAfterLoad() override
		{
			if (GMenuManager)
				GMenuManager->ReapplyOptions();
		}
		void SetPeerNotice(INT Notice) override
		{
			// STATUS_HostQuit is 0, so the notice number is itself the index. It reaches the
			// matching status only while the PEER_ values count from 0 in the order of EStatus; a
			// notice outside the range is ignored.
			if (Notice >= PEER_HostQuit && Notice <= PEER_ClientRestart)
				SetStatus(FMenuManager::STATUS_HostQuit + Notice);
		}
		void SetClientLeft() override { SetStatus(FMenuManager::STATUS_ClientLeft); }
		// A two-console skirmish begins at its start page's START (while
		// the page waits it watches the link itself); a boot that hosts
		// or joins from its command line plays a network game too, as
		// without a front end.
		bool IsNetworkGame() override { return GNetGameRunning != 0 || (FMenuManagerLink::IsNetworkGame() && !StartPageWaits()); }
		// True only while the skirmish start page is on top. Without a runtime or with an empty
		// stack no page waits, and the base link's answer stands.
		static bool StartPageWaits()
		{
			const OrvelRuntime* Runtime = GetRuntime();
			const INT Count = Runtime ? Runtime->PageStack.GetEntryCount() : 0;
			const OrvelPage* Top = Count > 0 ? Runtime->PageStack.GetEntry(Count - 1).Page : nullptr;
			return Top && Top->Id == NameHash("P_SkirmishStart");
		}

		void PreTick() override
		{
			if (GMenuManager)
				GMenuManager->PreTick();
		}
		void Tick(FLOAT DeltaSeconds) override
		{
			if (GMenuManager)
				GMenuManager->Tick(DeltaSeconds);
		}
		void SaveStateToVram() override
		{
			if (GMenuManager)
				GMenuManager->SaveStateToVram();
		}
		void UnloadDocument(INT Slot) override
		{
			if (GMenuManager)
				GMenuManager->UnloadDocument(Slot);
		}
		void DestroyManager() override
		{
			// Deleting runs the destructor, which also releases the cues; ForgetFrontEnd does not.
			if (GMenuManager)
				EngineDelete(GMenuManager);
			GMenuManager = nullptr;
		}
		void SetConnectionFailed() override { SetStatus(FMenuManager::STATUS_ConnectionFailed); }

	private:
		static bool Status(INT Which) { return GMenuManager && GMenuManager->Status[Which] != 0; }
		// Statuses are only ever set here; the manager's Init clears them all together. Which is
		// not range-checked, so it has to be below STATUS_Count.
		static void SetStatus(INT Which)
		{
			if (GMenuManager)
				GMenuManager->Status[Which] = 1;
		}
	};
	// Holds no data: only its virtual table.
	FFrontEndMenuLink FrontEndMenuLink;
}

void RegisterFrontEnd()
{
	SetMenuManagerLink(&FrontEndMenuLink);
	RelinkProfileStore();
}

void ForgetFrontEnd()
{
	// The menus are closed while the heap they lie in is still there.
	if (GMenuManager)
		GMenuManager->CloseMenus();
	// The manager is dropped without being deleted, since its memory goes with the heap of the
	// boot pass. CloseMenus has to come first, as it still needs both the manager and the runtime.
	GMenuManager = nullptr;
	GMenuMusicPlaying = 0;
	ForgetMenuFinalBlend();
	MenuPageRegistry().Forget();
	// Clears the runtime pointer even when there was no manager to close the menus.
	SetRuntime(nullptr);
}
