#pragma once
#include "frontend/pages/MenuPage.h"
#include "core/containers/String.h"

struct AdhocAddress;
class OrvelInstance;

// The skirmish setup, "P_SkirmishMission" (screen "MenuSkrCreate"), in the
// mission list's three roles: solo (kind 3) picks side, mission, type and
// skill and starts the mission itself; the host (kind 4, role 2) picks
// them, declares ready (advertising its game URL on the ad hoc lobby) and,
// once a partner joined, sends the start datagram and restarts as the
// listening game; the client (kind 4, role 1) follows the joined host's
// advertised settings, which it cannot change, and restarts as the host's
// client when the start arrives. The wireless switch turned off or a
// resume from sleep ends a two-console setup under a message whose Cross
// goes back to the entry page; a partner who left (host) or a host that
// vanished or advertises a map the list does not know (client) shows a
// message of its own. The offline module has the solo role only.
class FSkirmishMissionPage : public FMenuPage
{
public:
	explicit FSkirmishMissionPage(const char* InPageSection) : FMenuPage(InPageSection) {}

	INT OnFocus(OrvelInteractiveInstance*) override { return 1; }
	INT OnActivate(OrvelInteractiveInstance*) override { return 1; }
	INT KeyDown(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	INT KeyUp(OrvelInteractiveInstance* Instance, const OrvelEvent* Key) override;
	void Attach(OrvelPage* InPage, bool bInOverlay) override;
	INT Update(DWORD Milliseconds) override;

	void SetRoleTexts();
	void RefreshSettings(INT InSide, INT InFocusedLine);
	void HideNetMessage();
	void ShowNetMessage();
	// The message panel's text while it shows one (the state report's).
	OrvelInstance* MessageInstance() const override;
	// Selects the mission, builds the game URL and advertises it with
	// "?Joined=0"; false (nothing advertised) when the mission has no
	// plain map name.
	bool BeginHosting();
	void StartHostedGame();
	void LeaveSession();
	// Shows the settings a host's description advertises; false when its
	// map is none of the skirmish maps (the map file is then kept).
	bool ApplyHostDescription(const TCHAR* Description);

	// The mission index the counters select: the mission counter modulo 6
	// within the side (German 0..5, American 6..11).
	INT MissionIndex() const;
	// The client's URL to the host at Host:
	// "<MAC>/<map file>?Name=<name>?Diff=<host skill>?SMode=<host mode>?QTP=5".
	FString ClientTravelURL(const AdhocAddress& Host) const;

	BYTE bReady = 0;
	BYTE bPartnerPresent = 0;
	TCHAR GameURL[256] = {};
	OrvelInstance* MissionText = nullptr;
	OrvelInstance* ModeText = nullptr;
	OrvelInstance* SkillText = nullptr;
	// The side line (American, German), mission, type and skill lines.
	OrvelInstance* Lines[5] = {};
	// The left and the right arrow of each line, in turn.
	OrvelInstance* Arrows[8] = {};
	OrvelInstance* Captions[4] = {};
	INT Side = SIDE_American;
	INT FocusedLine = LINE_Side;
	INT Mission = 0;
	INT Mode = 0;
	INT Skill = 0;
	INT URLMode = 0;
	INT URLSkill = 0;
	INT NetStatus = NET_None;
	BYTE bArrowHeld = 0;
	const TCHAR* CreateSection = "MenuSkrCreate";
	const TCHAR* SharedSection = "MenuSkr";
	FString HostName;
	FString PartnerName;
	FString MapFile;
	INT HostMode = 0;
	INT HostSkill = 0;
	INT SleepMessage = 0;
	// The key the message panel shows, null while it is hidden.
	const char* ShownNetKey = nullptr;

	enum ESide : INT
	{
		SIDE_American = 0,
		SIDE_German = 1,
	};
	enum ELine : INT
	{
		LINE_Side = 0,
		LINE_Mission = 1,
		LINE_Type = 2,
		LINE_Skill = 3,
	};
	enum ENetStatus : INT
	{
		NET_None = 0,
		NET_PartnerLeft = 1,
		NET_HostUnavailable = 2,
		NET_WirelessOff = 3,
	};
	// Copies of the start datagram sent to the partner.
	static constexpr INT StartCopies = 5;
	// The page selector both consoles boot the skirmish with.
	static constexpr INT SkirmishQTP = 5;
	static constexpr INT SideMissions = 6;
	static constexpr INT FirstAmericanMission = 6;

private:
	// The mission list's kind, and whether it and the session role make
	// this console the host or the client.
	static INT SetupKind();
	static bool IsHostSetup();
	static bool IsClientSetup();
	static const char* OwnProfileName();
	void StepLeft();
	void StepRight();
	void ShowSettingTexts();
	void ShowBriefingAndPicture(INT Index);
	void SetStateTexts(const char* Select, const char* Player1, const char* Player2);
	void UpdateHost();
	void UpdateClient();
	FPageKeyListener KeyListener{this};
};
