/*
 * Test doubles that write the calls reaching them down as text, so that one string comparison
 * checks both what arrived and in which order. The interaction and the menus append to the shared
 * InteractionLog, while the client keeps commands and the travel request in strings of its own.
 * The answers come from fields and maps that a test fills in beforehand. Nothing here empties the
 * log, so a test has to clear it between the parts it compares.
 */
#include "tests/engine/framework/InteractionTestKit.h"

std::string InteractionLog;

std::string LogName(const UObject* Object)
{
	std::string Name = Object->GetName();
	for (char& C : Name)
		if (C >= 'A' && C <= 'Z')
			C = (char)(C - 'A' + 'a');
	return Name;
}

IMPLEMENT_CLASS(UTestInteraction, "EngineTest", "TestInteraction", 0)

bool UTestInteraction::HandleKeyEvent(BYTE& Key, BYTE& Action, FLOAT Delta)
{
	(void)Action;
	(void)Delta;
	// Logged before the rewrite, so the entry shows the key as received. Zero in RewriteKey means
	// no change, so a key cannot be rewritten to 0.
	InteractionLog += LogName(this) + ":native(" + std::to_string(Key) + ");";
	if (RewriteKey)
		Key = RewriteKey;
	return Consumes;
}

bool UTestInteraction::HandleKeyType(BYTE& Key, const FString& Text)
{
	InteractionLog += LogName(this) + ":nativetype(" + std::to_string(Key) + "," + *Text + ");";
	return Consumes;
}

void UTestInteraction::HandleMessage(const FString& Text, FLOAT Life)
{
	(void)Life;
	InteractionLog += LogName(this) + ":message(" + *Text + ");";
}

void UTestInteraction::HandleTick(FLOAT DeltaTime)
{
	(void)DeltaTime;
	InteractionLog += LogName(this) + ":nativetick;";
}

void UTestInteraction::HandlePreRender(UObject* Canvas)
{
	(void)Canvas;
	InteractionLog += LogName(this) + ":predraw;";
}

void UTestInteraction::HandlePostRender(UObject* Canvas)
{
	(void)Canvas;
	InteractionLog += LogName(this) + ":nativedraw;";
}

FInteractionCursorAim* UTestInteraction::GetCursorAim()
{
	if (!HasCursor)
		return nullptr;
	InteractionLog += LogName(this) + ":cursor;";
	return &Aim;
}

void UTestInteraction::RemoveSelfAndNext()
{
	if (!OwnerMaster || RemovesOnEvent <= 0)
		return;
	TArray<UInteraction*>& List = OwnerMaster->SharedInteractions;
	// Only the shared list is searched: an interaction that sits in a viewport's list removes
	// nothing.
	const INT At = List.FindItem(this);
	if (At == INDEX_NONE)
		return;
	// Clamped to the entries left: at index 2 of 4 with RemovesOnEvent 3, two are removed.
	const INT Count = RemovesOnEvent < List.Num - At ? RemovesOnEvent : List.Num - At;
	List.Remove(At, Count);
}

bool FTestMenus::KeyEvent(INT MenuKey, bool bPressed)
{
	InteractionLog += "menu " + std::to_string(MenuKey) + (bPressed ? " press;" : " release;");
	return Consumes;
}

AActor* FTestClient::GetViewportActor(UObject* Viewport)
{
	auto Found = ViewActors.find(Viewport);
	return Found == ViewActors.end() ? nullptr : Found->second;
}

TArray<UInteraction*>* FTestClient::GetViewportInteractions(UObject* Viewport)
{
	// Looked up with find, so that asking about an unknown viewport does not create a list for it.
	auto Found = Lists.find(Viewport);
	return Found == Lists.end() ? nullptr : &Found->second;
}

UBOOL FTestClient::ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar)
{
	std::string Output = "log";
	// The device is recognised by its address; one that no viewport handed out is recorded as
	// "log".
	for (auto& Entry : Outputs)
		if (&Entry.second == &Ar)
			Output = Entry.second.Name;
	Commands += LogName(Viewport) + " " + Cmd + " > " + Output + ";";
	return 1;
}

FOutputDevice* FTestClient::GetViewportOutput(UObject* Viewport)
{
	if (!Viewport)
		return nullptr;
	// Created on first request. A std::map keeps its elements in place as it grows, so the
	// returned pointer stays valid and ViewportExec can compare against it.
	FViewportOutput& Output = Outputs[Viewport];
	Output.Name = LogName(Viewport);
	return &Output;
}

void FTestClient::SetViewportTravel(UObject* Viewport, const TCHAR* URL)
{
	TravelURL = LogName(Viewport) + " " + URL;
}

UObject* FTestClient::GetViewportInput(UObject* Viewport)
{
	auto Found = Inputs.find(Viewport);
	return Found == Inputs.end() ? nullptr : Found->second;
}

void FTestClient::GetViewportSize(UObject* Viewport, INT& X, INT& Y)
{
	(void)Viewport;
	X = SizeX;
	Y = SizeY;
}

void FTestClient::SetViewportSize(UObject* Viewport, INT X, INT Y)
{
	(void)Viewport;
	SizeX = X;
	SizeY = Y;
}
