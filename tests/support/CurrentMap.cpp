/*
 * Builds an engine, a client and a level by hand and links them, so that code going from the
 * client through its engine to the current level finds the map name given here. Set changes only
 * that name and keeps the same level.
 */
#include "tests/support/CurrentMap.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"

class UCurrentMapClient : public UClient
{
	DECLARE_CLASS(UCurrentMapClient, UClient, UObject)
public:
	UCurrentMapClient() {}
};
IMPLEMENT_CLASS(UCurrentMapClient, "TestSupport", "CurrentMapClient", 0)

FCurrentMap::FCurrentMap(const char* Map)
{
	UPackage* Package = UObject::CreatePackage(nullptr, "CurrentMapTest");
	Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), Package, FName("Engine"), 0);
	UClient* Client = (UClient*)UObject::ConstructObject(UCurrentMapClient::GetClassObject(), Package, FName("Client"), 0);
	Client->Engine = Engine;
	Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Package, FName("Level"), 0);
	Engine->CurrentLevel = Level;
	Set(Map);
}

FCurrentMap::~FCurrentMap()
{
	// The engine object outlives this one, so its link to the level is cut here.
	if (Engine)
		Engine->CurrentLevel = nullptr;
	CurrentClient = nullptr;
}

void FCurrentMap::Set(const char* Map)
{
	Level->URL.Map = Map;
}
