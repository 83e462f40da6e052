#include "frontend/LoadSaveManager.h"
#include "engine/game_engine/LoadSaveManagerLink.h"

IMPLEMENT_CLASS(ULoadSaveManager, "Engine", "LoadSaveManager", CF_Config | CF_Transient)

namespace
{
	class FFrontEndLoadSaveManagerLink : public FLoadSaveManagerLink
	{
	public:
		UClass* GetManagerClass() override { return ULoadSaveManager::GetClassObject(); }
		void InitManager(UObject* Manager, UClient* Client) override
		{
			if (ULoadSaveManager* M = Cast<ULoadSaveManager>(Manager))
				M->Init(Client);
		}
		UBOOL ExecManager(UObject* Manager, const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			ULoadSaveManager* M = Cast<ULoadSaveManager>(Manager);
			return M ? M->Exec(Cmd, Ar) : 0;
		}
	};
	// Holds no data: only its virtual table, which every run of the build
	// has at the same place.
	FFrontEndLoadSaveManagerLink FrontEndLoadSaveManagerLink;
}

UClass* RegisterLoadSaveManager()
{
	SetLoadSaveManagerLink(&FrontEndLoadSaveManagerLink);
	return ULoadSaveManager::GetClassObject();
}
