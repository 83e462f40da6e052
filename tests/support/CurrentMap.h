#pragma once

class UGameEngine;
class ULevel;

// The engine's current level as the audio subsystem reaches it (through
// the last client made, its engine and that engine's current level): a
// game engine and a level loaded from a map's URL, for tests of what is
// asked of a map by name. The objects go with the object system; the
// client global is cleared at the end.
class FCurrentMap
{
public:
	explicit FCurrentMap(const char* Map);
	~FCurrentMap();
	FCurrentMap(const FCurrentMap&) = delete;
	FCurrentMap& operator=(const FCurrentMap&) = delete;

	// The level's URL map, as a travel would leave it.
	void Set(const char* Map);

	UGameEngine* Engine = nullptr;
	ULevel* Level = nullptr;
};
