#pragma once
#include "core/base/Types.h"

#include <string>
#include <vector>

// A writer of event table files as the event-name converter reads them:
// the index (its size, the map count, per map the name's length, the name,
// the offset and count of its pairs), then each map's pairs {checksum of
// the event's name, event id} in the maps' order.

struct FSndEventTableMap
{
	std::string Name;
	// {event name, event id}; the name's checksum is what is stored.
	std::vector<std::pair<std::string, DWORD>> Events;
};

std::vector<BYTE> SndWriteEventTable(const std::vector<FSndEventTableMap>& Maps);
// The stored checksum of an event's name.
DWORD SndEventNameChecksum(const char* Name);
