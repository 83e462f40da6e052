#pragma once
// Other consoles on the loopback ad hoc link, played by the test process
// against a listening host module: a flood of datagrams that mean nothing
// from many adapter addresses, and consoles that log in, join and quit
// over and over through the ad hoc driver a console uses, as a real client
// speaks the login (without a level of their own: they hear the host's
// replication and refuse its channels).
//
// The test process is one ad hoc instance of its own (FAdhocInstance); a
// socket it makes while an FConsoleAt scope names another instance is
// bound to that instance's address, so that one process stands for many
// consoles.
#include "net/adhoc/AdhocSession.h"
#include "tests/support/SettingScope.h"

#include <memory>
#include <string>
#include <vector>

class UTcpNetDriver;

// Within the scope, new sockets (PDP sockets, a driver's socket) are those
// of instance NN; afterwards this process is its own instance again.
class FConsoleAt
{
public:
	explicit FConsoleAt(INT Instance);
	~FConsoleAt();

private:
	std::unique_ptr<FSettingScope> Setting;
};

// The host's game port on the air: the URL's 7777 with its bytes exchanged.
AdhocAddress HostGamePort(INT HostInstance);

// Datagrams from PortsEach sockets of each instance, in turn: a third
// empty, a third of two bytes and a third of 1 to 1444 random bytes, from
// a seeded generator, spread evenly over Seconds. Answers how many were
// sent.
INT FloodHost(const AdhocAddress& Host, const std::vector<INT>& Instances, INT PortsEach, INT Count, double Seconds);

// Consoles at the given instances that each log in, join and quit, one
// cycle after another, all at once, until Cycles cycles are done in all or
// Seconds have passed. Answers the cycles done.
struct FJoinQuitResult
{
	INT Cycles = 0;
	// Logins the host never answered within a cycle's time (it refuses
	// quietly while its logins in progress are at their bound).
	INT Unanswered = 0;
	// Logins the host refused in words ("FAILURE", "UPGRADE").
	INT Refused = 0;
};
FJoinQuitResult RunJoinQuitCycles(INT HostInstance, const std::vector<INT>& Instances, INT Cycles, double Seconds);

// Instances First, First + 1, ... (Count of them).
std::vector<INT> InstanceRange(INT First, INT Count);
