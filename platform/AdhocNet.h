#pragma once
#include <cstdint>

// The console's ad hoc wireless services on the host: the network modules,
// the network, ad hoc and ad hoc-control libraries, PDP datagram sockets,
// the adapter address and the network-configuration dialog.
//
// The link is UDP on loopback. This machine is instance NN (the setting
// QOR_ADHOC_INSTANCE, 1 to 254, default 1): its adapter address is
// 02:00:7F:00:00:NN and its sockets are bound to 127.0.0.NN, so several
// instances bind the same PDP ports side by side. A PDP port is the UDP
// port itself (0 takes a free one). A datagram to "ff:ff:ff:ff:ff:ff" goes
// to each instance that QOR_ADHOC_BROADCAST lists (instance numbers
// separated by commas, default "1,2") except this one. The WLAN switch is
// QOR_WLAN_SWITCH ("0" off, anything else or unset on); the host's signals
// turn it while the module runs (platform/SystemEvents.h). QOR_ADHOC_SUBNET
// ("A.B") moves the instances to 127.A.B.NN, so that separate groups of
// processes (test runs side by side) never meet.
//
// Every operation answers 0 (or a length, an id) on success and one of the
// console's negative codes below on failure. PDP ids are this layer's own
// handles, never descriptors, and are never used twice in one process: an
// id kept across a memory image or a deleted socket names nothing.

constexpr int ADHOC_MAC_SIZE = 6;

enum : int
{
	ADHOC_OK = 0,
	// Nothing waiting on a non-blocking receive, and a blocking receive
	// whose time-out passed.
	ADHOC_ERROR_WOULD_BLOCK = (int)0x80410709u,
	ADHOC_ERROR_TIMEOUT = (int)0x80410715u,
	ADHOC_ERROR_INVALID_ID = (int)0x80410706u,
	ADHOC_ERROR_INVALID_ARG = (int)0x80410707u,
	ADHOC_ERROR_PORT_IN_USE = (int)0x8041070Au,
	ADHOC_ERROR_NOT_INITIALISED = (int)0x80410712u,
	ADHOC_ERROR_ALREADY_INITIALISED = (int)0x80410713u,
	ADHOC_ERROR_NO_SOCKET = (int)0x80410702u,
	ADHOC_ERROR_WLAN_OFF = (int)0x80410B0Au,
	ADHOC_ERROR_NOT_LOADED = (int)0x80110802u,
	ADHOC_ERROR_ALREADY_LOADED = (int)0x80110803u,
	ADHOC_ERROR_BAD_MODULE = (int)0x80110804u,
};

// --- Modules 1 (common network) and 2 (ad hoc). Loading a loaded module
// or unloading one that is not loaded fails; module 2 loads only after 1.
int PlatformLoadNetModule(int Module);
int PlatformUnloadNetModule(int Module);
bool PlatformNetModuleLoaded(int Module);

// --- Libraries, each started once and stopped once; a stop of a library
// that is not started fails, and so does a start of ad hoc before the
// network or of ad hoc control before ad hoc.
int PlatformNetInit(int PoolSize, int CalloutPriority, int CalloutStack, int InterruptPriority, int InterruptStack);
int PlatformNetTerm();
int PlatformNetAdhocInit();
int PlatformNetAdhocTerm();

// The ad hoc control library runs a thread of its own, which calls the
// handlers with each event: 0 error, 1 connected to a group, 2
// disconnected (Value is the event's error or 0). Product is the game's
// 16-byte product record.
typedef void (*FAdhocControlHandler)(int Event, int Value, void* Arg);
int PlatformAdhocctlInit(int StackSize, int Priority, const void* Product);
// Stops the thread after the events already queued have been delivered,
// and forgets the handlers and the group.
int PlatformAdhocctlTerm();
// Answers a handler id (0 or more).
int PlatformAdhocctlAddHandler(FAdhocControlHandler Handler, void* Arg);
// Queues an event for the handlers (the dialog's and the tests' way in).
int PlatformAdhocctlPostEvent(int Event, int Value);
// The group that the dialog made, joined or connected (8 bytes, no
// terminator, into Out); false when there is none.
bool PlatformAdhocctlGroupName(char Out[8]);

// --- Addresses.
// This instance's adapter address.
int PlatformNetGetLocalEtherAddr(uint8_t Mac[ADHOC_MAC_SIZE]);
int PlatformWlanGetEtherAddr(uint8_t Mac[ADHOC_MAC_SIZE]);
// The WLAN switch: a turn (below) not yet seen is first written into the
// setting, so that it holds across a change of module.
bool PlatformWlanSwitchOn();
// Turns the switch (safe in a signal handler): the next read sees it.
void PlatformTurnWlanSwitch(bool On);
// Six hexadecimal byte values separated by ':' or '.' ("ff:ff:ff:ff:ff:ff",
// "02.00.7F.00.00.0B"), in either case; each byte has one or two digits.
// Anything else gives the address 00:00:00:00:00:00.
void PlatformNetEtherStrton(const char* Text, uint8_t Mac[ADHOC_MAC_SIZE]);
// The instance this machine is, and the loopback address (host order) an
// instance's sockets use.
int PlatformAdhocInstance();
uint32_t PlatformAdhocInstanceIp(int Instance);

// --- PDP sockets.
// A socket bound to this instance's address and Port (0: a free port).
// Mac must be this instance's address. Answers the id, or a negative code.
int PlatformAdhocPdpCreate(const uint8_t Mac[ADHOC_MAC_SIZE], uint16_t Port, int BufferSize, int Flag);
int PlatformAdhocPdpDelete(int Id, int Flag);
// The socket's own port (the one a free-port socket was given); 0 for an
// unknown id.
uint16_t PlatformAdhocPdpPort(int Id);
// One datagram to the address and port (the broadcast address: to every
// other broadcast instance). Answers the length sent or a negative code.
int PlatformAdhocPdpSend(int Id, const uint8_t DestMac[ADHOC_MAC_SIZE], uint16_t Port, const void* Data, int Length, uint32_t TimeoutMicros, int NonBlocking);
// The next datagram into Buffer; on entry *Length is the buffer's size, on
// success the datagram's length, with the sender's address and port. A
// waiting datagram larger than the buffer is dropped whole and the next
// one is taken. With nothing waiting a non-blocking receive answers
// ADHOC_ERROR_WOULD_BLOCK at once, a blocking one ADHOC_ERROR_TIMEOUT after
// TimeoutMicros (0: no limit). For any other failure the sender fields
// name the peer it concerns, or stay as they were when the host does not
// know one.
int PlatformAdhocPdpRecv(int Id, uint8_t SrcMac[ADHOC_MAC_SIZE], uint16_t* SrcPort, void* Buffer, int* Length, uint32_t TimeoutMicros, int NonBlocking);

// --- The network-configuration dialog (its ad hoc form).
// The group the dialog makes, joins or connects to, and for how long it
// tries (seconds).
struct FAdhocNetconfGroup
{
	char GroupName[8];
	uint32_t TimeoutSeconds;
};
enum : int
{
	NETCONF_ACTION_CONNECT = 2,
	NETCONF_ACTION_CREATE = 4,
	NETCONF_ACTION_JOIN = 5,
};
// The dialog's request. Size holds NETCONF_PARAM_SIZE (the record's size on
// the console, which the dialog checks).
constexpr int NETCONF_PARAM_SIZE = 64;
struct FNetconfParams
{
	int Size;
	int Language;
	int ConfirmButton; // 1: the cross button confirms
	int GraphicsPriority, AccessPriority, FontPriority, SoundPriority;
	int Result; // written by the dialog: 0 connected, else a code above
	int Reserved[4];
	int Action; // NETCONF_ACTION_*
	FAdhocNetconfGroup* Group;
	int Flags1; // the game gives 1
	int Flags2; // and 0
};
// Statuses: 0 none, 1 initialised, 2 running, 3 finished (the caller starts
// the shut-down), 4 shutting down. The dialog reads the status as it goes:
// initialised becomes running, shutting down becomes none. The first
// update while running does the work: with the WLAN switch on and the
// ad hoc control library started it makes, joins or connects to the group
// on loopback and posts the event "connected"; otherwise the result is a
// failure code and nothing connects. Then the status is finished.
int PlatformNetconfInitStart(FNetconfParams* Params);
int PlatformNetconfGetStatus();
int PlatformNetconfUpdate(int Frames);
int PlatformNetconfShutdownStart();
