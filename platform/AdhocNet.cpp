/*
 * Carries a console's ad hoc wireless calls over UDP sockets on the loopback network, turning
 * adapter addresses into loopback addresses on a send and back on a receive. Start-up goes in
 * steps, each checking the one it rests on: the modules, the network, ad hoc, then ad hoc control;
 * the libraries stop in reverse order. The dialog is a small state machine that names the group
 * and posts a connected event, which the control thread passes to the handlers. Lock guards the
 * shared state and Control.QueueLock the event queue; where both are held, Lock is taken first.
 */
#include "platform/AdhocNet.h"
#include "platform/HostSettings.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
	std::mutex Lock;
	bool ModuleLoaded[3] = {};
	bool NetStarted = false;
	bool AdhocStarted = false;

	// The ad hoc control library: its thread, the events waiting for it,
	// the handlers and the group.
	struct FControl
	{
		bool Started = false;
		bool Stopping = false;
		std::thread Thread;
		std::mutex QueueLock;
		std::condition_variable Wake;
		std::deque<std::pair<int, int>> Events;
		// Events posted and events the handlers have had, since the
		// library started; Handled wakes who waits for the two to meet.
		uint64_t Posted = 0, Delivered = 0;
		std::condition_variable Handled;
		std::vector<std::pair<FAdhocControlHandler, void*>> Handlers;
		bool HasGroup = false;
		char Group[8] = {};
	};
	// Never destroyed: the thread may still wait on it while the process
	// ends.
	FControl& Control = *new FControl;

	struct FPdpSocket
	{
		int Fd = -1;
		uint16_t Port = 0;
	};
	std::map<int, FPdpSocket> Sockets;
	int NextSocketId = 1;

	// The dialog.
	int NetconfStatus = 0;
	// The caller's own record, held by pointer and not copied: it and the Group it points to must
	// stay alive until the update has read them and written Result.
	FNetconfParams* NetconfRequest = nullptr;

	int InstanceSetting()
	{
		int Instance = 1;
		PlatformNumberSetting("QOR_ADHOC_INSTANCE", 1, 254, Instance);
		return Instance;
	}

	// The instances a broadcast reaches: numbers separated by commas.
	std::vector<int> BroadcastInstances()
	{
		const char* Text = PlatformGetSetting("QOR_ADHOC_BROADCAST");
		if (!Text)
			Text = "1,2";
		std::vector<int> Out;
		int Value = 0, Digits = 0;
		// Text that is empty from the start is good and yields an empty list, so a broadcast then
		// reaches nobody; an empty part, as in "1,,2" or "1,", refuses the whole text.
		bool Good = true;
		for (const char* At = Text; Good; At++)
		{
			// The limit of four digits keeps Value at 9999 or less; a fifth digit is refused. For
			// "1,12" the comma stores 1, the digits build 1 * 10 + 2 = 12, and the terminator
			// stores 12 and ends the loop.
			if (*At >= '0' && *At <= '9' && Digits < 4)
			{
				Value = Value * 10 + (*At - '0');
				Digits++;
			}
			else if ((*At == ',' || *At == 0) && Digits > 0 && Value >= 1 && Value <= 254)
			{
				Out.push_back(Value);
				Value = Digits = 0;
				if (*At == 0)
					break;
			}
			else
				Good = *At == 0 && Out.empty() && Digits == 0 && At == Text;
			if (*At == 0)
				break;
		}
		if (!Good)
		{
			PlatformWarnRefusedSetting("QOR_ADHOC_BROADCAST", Text, "instance numbers from 1 to 254 separated by commas");
			return {1, 2};
		}
		return Out;
	}

	// The loopback network the instances live on: 127.A.B.0 from
	// QOR_ADHOC_SUBNET ("A.B"), 127.0.0.0 by default.
	uint32_t SubnetBase()
	{
		const char* Text = PlatformGetSetting("QOR_ADHOC_SUBNET");
		if (!Text || !*Text)
			return 0x7F000000u;
		unsigned A = 0, B = 0;
		char End = 0;
		if (sscanf(Text, "%3u.%3u%c", &A, &B, &End) != 2 || A > 255 || B > 255)
		{
			PlatformWarnRefusedSetting("QOR_ADHOC_SUBNET", Text, "two numbers from 0 to 255 joined by a dot");
			return 0x7F000000u;
		}
		return 0x7F000000u | (A << 16) | (B << 8);
	}

	void InstanceMac(int Instance, uint8_t Mac[ADHOC_MAC_SIZE])
	{
		const uint8_t Bytes[ADHOC_MAC_SIZE] = {0x02, 0x00, 0x7F, 0x00, 0x00, (uint8_t)Instance};
		memcpy(Mac, Bytes, ADHOC_MAC_SIZE);
	}

	// The instance an adapter address names, or 0.
	int MacInstance(const uint8_t Mac[ADHOC_MAC_SIZE])
	{
		if (Mac[0] != 0x02 || Mac[1] != 0 || Mac[2] != 0x7F || Mac[3] != 0 || Mac[4] != 0 || Mac[5] == 0 || Mac[5] == 0xFF)
			return 0;
		return Mac[5];
	}

	bool IsBroadcast(const uint8_t Mac[ADHOC_MAC_SIZE])
	{
		for (int i = 0; i < ADHOC_MAC_SIZE; i++)
			if (Mac[i] != 0xFF)
				return false;
		return true;
	}

	sockaddr_in InstanceAddress(int Instance, uint16_t Port)
	{
		sockaddr_in A;
		memset(&A, 0, sizeof(A));
		A.sin_family = AF_INET;
		A.sin_port = htons(Port);
		A.sin_addr.s_addr = htonl(SubnetBase() | (uint32_t)Instance);
		return A;
	}

	void ControlThreadMain()
	{
		std::unique_lock<std::mutex> Guard(Control.QueueLock);
		for (;;)
		{
			Control.Wake.wait(Guard, [] { return Control.Stopping || !Control.Events.empty(); });
			// The wait ended with nothing queued, so the library is stopping. Events still queued
			// at a stop are delivered first, because only an empty queue ends the loop.
			if (Control.Events.empty())
				return;
			const std::pair<int, int> Event = Control.Events.front();
			Control.Events.pop_front();
			// The handlers get the event from a copy of the list and with QueueLock free, so one
			// of them may post an event or add a handler; a handler added now first sees the next
			// event.
			const auto Handlers = Control.Handlers;
			Guard.unlock();
			for (const auto& H : Handlers)
				H.first(Event.first, Event.second, H.second);
			Guard.lock();
			// Counted only after the last handler returns: WaitForPostedEvents relies on this to
			// mean handled, not merely taken from the queue.
			Control.Delivered++;
			Control.Handled.notify_all();
		}
	}

	// Waits until every event posted so far has reached the handlers (or
	// the library stops). Lock must not be held: a handler may take it.
	void WaitForPostedEvents()
	{
		std::unique_lock<std::mutex> Guard(Control.QueueLock);
		// The count is taken once, so events posted during the wait do not prolong it. With
		// nothing posted, 0 >= 0 holds and the wait ends at once.
		const uint64_t Posted = Control.Posted;
		Control.Handled.wait(Guard, [Posted] { return Control.Delivered >= Posted || Control.Stopping; });
	}

	int SocketFd(int Id)
	{
		auto Found = Sockets.find(Id);
		return Found == Sockets.end() ? -1 : Found->second.Fd;
	}
}

// Modules.

int PlatformLoadNetModule(int Module)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (Module != 1 && Module != 2)
		return ADHOC_ERROR_BAD_MODULE;
	if (ModuleLoaded[Module])
		return ADHOC_ERROR_ALREADY_LOADED;
	if (Module == 2 && !ModuleLoaded[1])
		return ADHOC_ERROR_NOT_LOADED;
	ModuleLoaded[Module] = true;
	return ADHOC_OK;
}

int PlatformUnloadNetModule(int Module)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (Module != 1 && Module != 2)
		return ADHOC_ERROR_BAD_MODULE;
	if (!ModuleLoaded[Module])
		return ADHOC_ERROR_NOT_LOADED;
	ModuleLoaded[Module] = false;
	return ADHOC_OK;
}

bool PlatformNetModuleLoaded(int Module)
{
	std::lock_guard<std::mutex> Guard(Lock);
	return (Module == 1 || Module == 2) && ModuleLoaded[Module];
}

// Libraries.

int PlatformNetInit(int PoolSize, int, int, int, int)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!ModuleLoaded[1])
		return ADHOC_ERROR_NOT_LOADED;
	if (PoolSize <= 0)
		return ADHOC_ERROR_INVALID_ARG;
	if (NetStarted)
		return ADHOC_ERROR_ALREADY_INITIALISED;
	NetStarted = true;
	return ADHOC_OK;
}

int PlatformNetTerm()
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!NetStarted || AdhocStarted)
		return ADHOC_ERROR_NOT_INITIALISED;
	NetStarted = false;
	return ADHOC_OK;
}

int PlatformNetAdhocInit()
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!NetStarted || !ModuleLoaded[2])
		return ADHOC_ERROR_NOT_INITIALISED;
	if (AdhocStarted)
		return ADHOC_ERROR_ALREADY_INITIALISED;
	AdhocStarted = true;
	return ADHOC_OK;
}

int PlatformNetAdhocTerm()
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!AdhocStarted || Control.Started)
		return ADHOC_ERROR_NOT_INITIALISED;
	AdhocStarted = false;
	return ADHOC_OK;
}

int PlatformAdhocctlInit(int StackSize, int, const void* Product)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!AdhocStarted)
		return ADHOC_ERROR_NOT_INITIALISED;
	if (StackSize <= 0 || !Product)
		return ADHOC_ERROR_INVALID_ARG;
	if (Control.Started)
		return ADHOC_ERROR_ALREADY_INITIALISED;
	// Stopping is still true after an earlier stop and would end the new thread as soon as it
	// found no event. The two counters return to 0 together, because waiters compare them.
	Control.Stopping = false;
	Control.Events.clear();
	Control.Posted = Control.Delivered = 0;
	Control.Handlers.clear();
	Control.HasGroup = false;
	Control.Started = true;
	Control.Thread = std::thread(ControlThreadMain);
	return ADHOC_OK;
}

int PlatformAdhocctlTerm()
{
	std::thread Ending;
	{
		std::lock_guard<std::mutex> Guard(Lock);
		if (!Control.Started)
			return ADHOC_ERROR_NOT_INITIALISED;
		{
			std::lock_guard<std::mutex> Queue(Control.QueueLock);
			// Set under QueueLock so that the change can't fall between the thread's test of its
			// condition and its sleep, where the wake-up would be lost.
			Control.Stopping = true;
		}
		Control.Wake.notify_all();
		Control.Handled.notify_all();
		// The thread moves to a local so that it can be joined after Lock is released; Started
		// goes false under the same lock, so a second stop fails instead of joining again.
		Ending = std::move(Control.Thread);
		Control.Started = false;
	}
	// A handler may call into this layer: the thread ends outside the lock.
	if (Ending.joinable() && Ending.get_id() != std::this_thread::get_id())
		Ending.join();
	else if (Ending.joinable())
		Ending.detach();
	std::lock_guard<std::mutex> Queue(Control.QueueLock);
	Control.Handlers.clear();
	Control.Events.clear();
	Control.HasGroup = false;
	return ADHOC_OK;
}

int PlatformAdhocctlAddHandler(FAdhocControlHandler Handler, void* Arg)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!Control.Started)
		return ADHOC_ERROR_NOT_INITIALISED;
	if (!Handler)
		return ADHOC_ERROR_INVALID_ARG;
	std::lock_guard<std::mutex> Queue(Control.QueueLock);
	Control.Handlers.push_back({Handler, Arg});
	return (int)Control.Handlers.size() - 1;
}

int PlatformAdhocctlPostEvent(int Event, int Value)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!Control.Started)
		return ADHOC_ERROR_NOT_INITIALISED;
	{
		std::lock_guard<std::mutex> Queue(Control.QueueLock);
		Control.Events.push_back({Event, Value});
		Control.Posted++;
	}
	Control.Wake.notify_all();
	return ADHOC_OK;
}

bool PlatformAdhocctlGroupName(char Out[8])
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!Control.HasGroup)
		return false;
	memcpy(Out, Control.Group, 8);
	return true;
}

// Addresses.

int PlatformAdhocInstance()
{
	return InstanceSetting();
}

uint32_t PlatformAdhocInstanceIp(int Instance)
{
	return SubnetBase() | (uint32_t)(Instance & 0xFF);
}

int PlatformNetGetLocalEtherAddr(uint8_t Mac[ADHOC_MAC_SIZE])
{
	if (!Mac)
		return ADHOC_ERROR_INVALID_ARG;
	InstanceMac(InstanceSetting(), Mac);
	return ADHOC_OK;
}

int PlatformWlanGetEtherAddr(uint8_t Mac[ADHOC_MAC_SIZE])
{
	return PlatformNetGetLocalEtherAddr(Mac);
}

namespace
{
	// A turn of the switch not yet written into its setting: -1 none, 0
	// off, 1 on.
	std::atomic<int> WlanSwitchTurn{-1};
	static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers turn the switch");
}

void PlatformTurnWlanSwitch(bool On)
{
	WlanSwitchTurn.store(On ? 1 : 0);
}

bool PlatformWlanSwitchOn()
{
	// The exchange takes the pending turn and leaves -1, so each turn is written once. The write
	// waits until here because setenv may not be called from a signal handler. Of several turns
	// between two reads only the last counts.
	if (const int Turn = WlanSwitchTurn.exchange(-1); Turn >= 0)
		setenv("QOR_WLAN_SWITCH", Turn ? "1" : "0", 1);
	const char* Text = PlatformGetSetting("QOR_WLAN_SWITCH");
	return !Text || strcmp(Text, "0") != 0;
}

void PlatformNetEtherStrton(const char* Text, uint8_t Mac[ADHOC_MAC_SIZE])
{
	uint8_t Out[ADHOC_MAC_SIZE] = {};
	bool Good = Text != nullptr;
	const char* At = Text;
	// Each pass reads one byte and what follows it, so "2:0:7F:0:0:b" gives 02:00:7F:00:00:0B. A
	// null Text starts with Good false and is never read.
	for (int i = 0; i < ADHOC_MAC_SIZE && Good; i++)
	{
		int Value = 0, Digits = 0;
		for (; Digits < 2; Digits++, At++)
		{
			const char C = *At;
			int D = C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10
				: C >= 'A' && C <= 'F'                                    ? C - 'A' + 10
																		  : -1;
			if (D < 0)
				break;
			Value = Value * 16 + D;
		}
		Good = Digits > 0;
		Out[i] = (uint8_t)Value;
		// The first five bytes need a separator after them, stepped over here, and the sixth the
		// end of the text; a third digit in any byte is neither and fails.
		if (i < ADHOC_MAC_SIZE - 1)
			Good = Good && (*At == ':' || *At == '.') && (At++, true);
		else
			Good = Good && *At == 0;
	}
	if (!Good)
		memset(Out, 0, sizeof(Out));
	memcpy(Mac, Out, ADHOC_MAC_SIZE);
}

// PDP sockets.

int PlatformAdhocPdpCreate(const uint8_t Mac[ADHOC_MAC_SIZE], uint16_t Port, int BufferSize, int)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!AdhocStarted)
		return ADHOC_ERROR_NOT_INITIALISED;
	const int Instance = InstanceSetting();
	if (!Mac || MacInstance(Mac) != Instance || BufferSize <= 0)
		return ADHOC_ERROR_INVALID_ARG;
	const int Fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (Fd < 0)
		return ADHOC_ERROR_NO_SOCKET;
	setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &BufferSize, sizeof(BufferSize));
	// Binding to the instance's own address also makes it the source of what the socket sends, and
	// the receiver works out the sender's adapter address from that.
	sockaddr_in A = InstanceAddress(Instance, Port);
	if (bind(Fd, (sockaddr*)&A, sizeof(A)) != 0)
	{
		// Saved first, because close may change errno.
		const int Why = errno;
		close(Fd);
		return Why == EADDRINUSE ? ADHOC_ERROR_PORT_IN_USE : ADHOC_ERROR_NO_SOCKET;
	}
	socklen_t Len = sizeof(A);
	// Port 0 lets the system choose; the socket is asked which port it got, so that
	// PlatformAdhocPdpPort can tell.
	getsockname(Fd, (sockaddr*)&A, &Len);
	const int Id = NextSocketId++;
	Sockets[Id] = FPdpSocket{Fd, ntohs(A.sin_port)};
	return Id;
}

int PlatformAdhocPdpDelete(int Id, int)
{
	std::lock_guard<std::mutex> Guard(Lock);
	auto Found = Sockets.find(Id);
	if (Found == Sockets.end())
		return ADHOC_ERROR_INVALID_ID;
	close(Found->second.Fd);
	Sockets.erase(Found);
	return ADHOC_OK;
}

uint16_t PlatformAdhocPdpPort(int Id)
{
	std::lock_guard<std::mutex> Guard(Lock);
	auto Found = Sockets.find(Id);
	return Found == Sockets.end() ? 0 : Found->second.Port;
}

int PlatformAdhocPdpSend(int Id, const uint8_t DestMac[ADHOC_MAC_SIZE], uint16_t Port, const void* Data, int Length, uint32_t, int)
{
	int Fd;
	{
		std::lock_guard<std::mutex> Guard(Lock);
		Fd = SocketFd(Id);
	}
	if (Fd < 0)
		return ADHOC_ERROR_INVALID_ID;
	if (!DestMac || Length < 0 || (Length > 0 && !Data) || Port == 0)
		return ADHOC_ERROR_INVALID_ARG;
	std::vector<int> To;
	if (IsBroadcast(DestMac))
	{
		// The sender is left out of its own broadcast: with the list "1,2", instance 1 sends to 2
		// alone. If nobody is left, the call still answers Length.
		const int Self = InstanceSetting();
		for (int Instance : BroadcastInstances())
			if (Instance != Self)
				To.push_back(Instance);
	}
	else if (const int Instance = MacInstance(DestMac))
		To.push_back(Instance);
	else
		return ADHOC_ERROR_INVALID_ARG;
	for (int Instance : To)
	{
		sockaddr_in A = InstanceAddress(Instance, Port);
		// Nobody listening, or a full queue there, loses the datagram.
		sendto(Fd, Data, (size_t)Length, MSG_DONTWAIT | MSG_NOSIGNAL, (sockaddr*)&A, sizeof(A));
	}
	return Length;
}

int PlatformAdhocPdpRecv(int Id, uint8_t SrcMac[ADHOC_MAC_SIZE], uint16_t* SrcPort, void* Buffer, int* Length, uint32_t TimeoutMicros, int NonBlocking)
{
	int Fd;
	{
		// Lock is given up after the lookup; held through a blocking wait, it would stall the
		// other calls that take it.
		std::lock_guard<std::mutex> Guard(Lock);
		Fd = SocketFd(Id);
	}
	if (Fd < 0)
		return ADHOC_ERROR_INVALID_ID;
	if (!SrcMac || !SrcPort || !Length || *Length < 0 || (*Length > 0 && !Buffer))
		return ADHOC_ERROR_INVALID_ARG;
	for (;;)
	{
		if (!NonBlocking)
		{
			pollfd P{Fd, POLLIN, 0};
			// Rounded up to whole milliseconds, so 1 microsecond becomes 1 ms and not a poll that
			// returns at once; 1500 becomes 2. A time-out of 0 becomes -1, which waits without
			// limit.
			const int Waited = poll(&P, 1, TimeoutMicros ? (int)((TimeoutMicros + 999) / 1000) : -1);
			if (Waited == 0)
				return ADHOC_ERROR_TIMEOUT;
			if (Waited < 0 && errno != EINTR)
				return ADHOC_ERROR_INVALID_ID;
		}
		sockaddr_in From;
		socklen_t FromLen = sizeof(From);
		// A peek leaves the datagram queued, and MSG_TRUNC makes the result its full length
		// although no buffer is given, so size and sender are known before the caller's buffer is
		// touched.
		const ssize_t Size = recvfrom(Fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT, (sockaddr*)&From, &FromLen);
		if (Size < 0)
		{
			if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
			{
				if (NonBlocking)
					return ADHOC_ERROR_WOULD_BLOCK;
				continue;
			}
			return ADHOC_ERROR_INVALID_ID;
		}
		const uint32_t Ip = ntohl(From.sin_addr.s_addr);
		const bool FromInstance = (Ip >> 8) == (SubnetBase() >> 8) && (Ip & 0xFF) != 0 && (Ip & 0xFF) != 0xFF;
		if (Size > *Length || !FromInstance)
		{
			// Too large for the buffer, or not from an instance: dropped
			// whole.
			char Byte;
			// Reading a single byte removes the whole datagram, since a datagram socket discards
			// the part that does not fit.
			recv(Fd, &Byte, 1, MSG_DONTWAIT);
			continue;
		}
		const ssize_t Got = recv(Fd, Buffer, (size_t)*Length, MSG_DONTWAIT);
		if (Got < 0)
			continue;
		InstanceMac((int)(Ip & 0xFF), SrcMac);
		*SrcPort = ntohs(From.sin_port);
		*Length = (int)Got;
		return ADHOC_OK;
	}
}

// The dialog.

int PlatformNetconfInitStart(FNetconfParams* Params)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!Params || Params->Size != NETCONF_PARAM_SIZE || !Params->Group)
		return ADHOC_ERROR_INVALID_ARG;
	if (NetconfStatus != 0)
		return ADHOC_ERROR_ALREADY_INITIALISED;
	NetconfRequest = Params;
	NetconfStatus = 1;
	return ADHOC_OK;
}

int PlatformNetconfGetStatus()
{
	std::lock_guard<std::mutex> Guard(Lock);
	// Answers the status as it was before this call moves it on: after a start the first call
	// gives 1 and the second 2. PlatformNetconfUpdate works only from 2, so a caller that never
	// polls never connects.
	const int Status = NetconfStatus;
	if (NetconfStatus == 1)
		NetconfStatus = 2;
	else if (NetconfStatus == 4)
	{
		NetconfStatus = 0;
		NetconfRequest = nullptr;
	}
	return Status;
}

int PlatformNetconfUpdate(int)
{
	// Carries the outcome past the block: PlatformAdhocctlPostEvent takes Lock itself, and a
	// thread must not lock it twice.
	bool Connect = false;
	{
		std::lock_guard<std::mutex> Guard(Lock);
		if (NetconfStatus != 2 || !NetconfRequest)
			return ADHOC_ERROR_NOT_INITIALISED;
		FNetconfParams* P = NetconfRequest;
		const int Action = P->Action;
		if (!PlatformWlanSwitchOn())
			P->Result = ADHOC_ERROR_WLAN_OFF;
		else if (!Control.Started)
			P->Result = ADHOC_ERROR_NOT_INITIALISED;
		else if (Action != NETCONF_ACTION_CONNECT && Action != NETCONF_ACTION_CREATE && Action != NETCONF_ACTION_JOIN)
			P->Result = ADHOC_ERROR_INVALID_ARG;
		else
		{
			// Every instance on loopback is in every group: making,
			// joining and connecting only name it.
			std::lock_guard<std::mutex> Queue(Control.QueueLock);
			memcpy(Control.Group, P->Group->GroupName, 8);
			Control.HasGroup = true;
			P->Result = ADHOC_OK;
			Connect = true;
		}
		// Finished means done, not connected: it is set on failure too, and Result tells the two
		// apart. A further update then fails.
		NetconfStatus = 3;
	}
	if (Connect)
		PlatformAdhocctlPostEvent(1, 0);
	return ADHOC_OK;
}

int PlatformNetconfShutdownStart()
{
	// The dialog closes on a connection the game already knows of: the
	// group's "connected" event it posted has reached the handlers, or a
	// boot that looks at the session's state after the dialog would find
	// it still connecting whenever the control thread is slow to run.
	WaitForPostedEvents();
	std::lock_guard<std::mutex> Guard(Lock);
	if (NetconfStatus != 3 && NetconfStatus != 2)
		return ADHOC_ERROR_NOT_INITIALISED;
	NetconfStatus = 4;
	return ADHOC_OK;
}
