#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/GameInfos.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// The view state a logged-in player starts with, and the render mode
	// it and a viewport's camera start with.
	constexpr DWORD PlayerShowFlags = 0x334CC80C;
	constexpr INT StartRendMap = 5;
	constexpr DWORD CameraObjectFlags = OF_LoadContextD | OF_LoadContextE;
	constexpr BYTE RoleAuthority = 4;
	// Load flags of the classes a travel text names.
	constexpr DWORD TravelClassLoadFlags = 0x22;
	// The longest value or line of a travel text that is read.
	constexpr INT TravelTextSize = 256;
	// An XUID is a 64-bit identity written as hexadecimal digits.
	constexpr INT XuidDigits = 16;

	bool IsPlainXuid(const TCHAR* Text)
	{
		INT i = 0;
		for (; Text[i]; i++)
		{
			const TCHAR C = Text[i];
			if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F')))
				return false;
		}
		return i == XuidDigits;
	}

	// The decimal value of Text (optional sign, then digits), wrapping as
	// 32-bit arithmetic does; 0 without digits.
	INT DecimalValue(const TCHAR* Text)
	{
		while (*Text == ' ' || *Text == '\t')
			Text++;
		bool Negative = false;
		if (*Text == '-' || *Text == '+')
			Negative = *Text++ == '-';
		DWORD Value = 0;
		for (; *Text >= '0' && *Text <= '9'; Text++)
			Value = Value * 10u + (DWORD)(*Text - '0');
		return (INT)(Negative ? 0u - Value : Value);
	}

	bool IsNameChar(TCHAR C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_'; }

	// One actor a travel text restores, with its property lines.
	struct FTravelItem
	{
		AActor* Actor = nullptr;
		FString Name;
		TArray<FString> Lines;
	};

	// The first item named Name (any case), or null.
	AActor* FindItemActor(TArray<FTravelItem*>& Items, const TCHAR* Name)
	{
		for (INT i = 0; i < Items.Num; i++)
			if (StrCompareNoCase(*Items[i]->Name, Name) == 0)
				return Items[i]->Actor;
		return nullptr;
	}

	// Applies one property line ("Name[n]=Value") to Item's actor.
	void ApplyTravelLine(TArray<FTravelItem*>& Items, AActor* Actor, const TCHAR* Line)
	{
		while (*Line == ' ')
			Line++;
		TCHAR Name[TravelTextSize];
		INT Length = 0;
		while (IsNameChar(Line[Length]) && Length < TravelTextSize - 1)
		{
			Name[Length] = Line[Length];
			Length++;
		}
		Name[Length] = 0;
		const TCHAR* P = Line + Length;
		INT Element = 0;
		if (*P == '[')
		{
			Element = DecimalValue(P + 1);
			while (*P && *P != ']')
				P++;
			if (*P != ']')
				return;
			P++;
		}
		if (*P != '=' || Element < 0)
			return;
		const TCHAR* Value = P + 1;
		for (UProperty* Property = Actor->GetClass()->PropertyList; Property; Property = Property->NextLinked)
		{
			if (!(Property->PropFlags & PF_Travel) || Property->ArrayCount <= Element || StrCompareNoCase(Property->GetName(), Name) != 0)
				continue;
			BYTE* Data = (BYTE*)Actor + Property->Offset + Element * Property->ElementBytes;
			UObjectProperty* Reference = Cast<UObjectProperty>(Property);
			if (Reference && Reference->ObjectClass && Reference->ObjectClass->IsChildOf(AActor::GetClassObject()))
			{
				// The reference holds only an actor of its own class: an item
				// of another class would be read as one it is not.
				AActor* Named = FindItemActor(Items, Value);
				*(AActor**)Data = Named && Named->IsA(Reference->ObjectClass) ? Named : nullptr;
			}
			else
				Property->ImportText(Value, Data, 0);
			return;
		}
	}

	// One line of a travel text, at most TravelTextSize - 1 characters. The
	// rest of a longer line is passed over: it is never read back as a line
	// of its own.
	UBOOL ReadTravelLine(const TCHAR*& Stream, TCHAR* Line)
	{
		const TCHAR* Start = Stream;
		const UBOOL Read = ParseLine(Stream, Line, TravelTextSize, 1);
		// A line that filled the buffer stops short of its line end.
		const bool Cut = Stream > Start && Stream[-1] != '\r' && Stream[-1] != '\n' && *Stream;
		if (Cut)
		{
			while (*Stream && *Stream != '\r' && *Stream != '\n')
				Stream++;
			if (*Stream == '\r')
				Stream++;
			if (*Stream == '\n')
				Stream++;
		}
		return Read;
	}

	// The travel text's items: each "CLASS=" and "NAME=" pair names one,
	// the controller's pawn when the class is a pawn class, else a new
	// actor spawned at the pawn.
	void ParseTravelItems(ULevel* Level, AActor* Pawn, UPackageMap* PackageMap, const TCHAR* Text, TArray<FTravelItem*>& Items)
	{
		TCHAR ClassName[TravelTextSize];
		TCHAR ItemName[TravelTextSize];
		TCHAR Line[TravelTextSize];
		const TCHAR* Stream = Text;
		while (ParseText(Stream, "CLASS=", ClassName, TravelTextSize) && ParseText(Stream, "NAME=", ItemName, TravelTextSize))
		{
			FTravelItem* Item = nullptr;
			if (UClass* Class = UObject::LoadClassByName(AActor::GetClassObject(), nullptr, ClassName, nullptr, TravelClassLoadFlags, PackageMap))
			{
				AActor* Defaults = (AActor*)Class->GetDefaultObject();
				AActor* Actor = nullptr;
				if (Defaults && (Defaults->ActorFlags1 & AActor::bIsPawn))
					Actor = Pawn;
				else
					Actor = Level->SpawnActor(Class, FName(), Pawn->Location, Pawn->Rotation, nullptr, 1, 0, Pawn);
				if (Actor)
				{
					Item = new (EC_EngineNew) FTravelItem;
					Item->Actor = Actor;
					Item->Name = FString(ItemName);
					Items.AddItem(Item);
				}
			}
			const TCHAR* Before = Stream;
			ReadTravelLine(Stream, Line);
			ReadTravelLine(Stream, Line);
			while (ReadTravelLine(Stream, Line))
			{
				if (StrCompareNoCase(Line, "}") == 0)
					break;
				if (Item)
					Item->Lines.AddItem(FString(Line));
			}
			// A text that gives no line more ends here.
			if (Stream == Before)
				break;
		}
	}
}

AActor* ULevel::SpawnViewActor(UObject* Viewport)
{
	if (!Viewport)
		return nullptr;
	const FName ViewportName = Viewport->GetFName();
	ACamera* Camera = nullptr;
	for (INT i = 0; i < Actors.Num && !Camera; i++)
	{
		ACamera* Candidate = Cast<ACamera>(Actors[i]);
		if (Candidate && !Candidate->Player && Candidate->Tag == ViewportName)
			Camera = Candidate;
	}
	if (!Camera)
	{
		Camera = Cast<ACamera>(SpawnActor(ACamera::GetClassObject(), FName(), FVector(-500.f, -300.f, 300.f), FRotator(0, 0, 0), nullptr, 1));
		if (!Camera)
			return nullptr;
		Camera->ViewTarget = Camera;
		Camera->Tag = ViewportName;
	}
	ClientLink->SetViewportActor(Viewport, Camera);
	if (!Camera->PlayerInput)
	{
		Camera->SendEvent(FName("InitInputSystem"), nullptr);
		if (!Camera->PlayerInput)
			if (UClass* InputClass = PawnLink->GetPlayerInputClass())
				Camera->PlayerInput = UObject::ConstructObject(InputClass, Camera, FName());
	}
	Camera->Flags = (Camera->Flags | CameraObjectFlags) & ~(DWORD)OF_ActorMark;
	Camera->Player = Viewport;
	Camera->ShowFlags = ULevel::CAMERA_SHOW_FLAGS;
	Camera->RendMap = StartRendMap;
	Camera->SetZone(0, 1);
	return Camera;
}

AActor* ULevel::SpawnPlayActor(UObject* Player, BYTE InRemoteRole, const FURL& InURL, FString& Error)
{
	Error = FString();
	ALevelInfo* Info = GetLevelInfo();
	AGameInfo* Game = Info ? Cast<AGameInfo>(Info->Game) : nullptr;
	if (!Player || !Game)
		return nullptr;
	// A network connection's classes load through its package map; the
	// offline build has no connections.
	UPackageMap* PackageMap = IsOfflineBuild() ? nullptr : NetDriverLink->GetConnectionPackageMap(Player);

	FString Options;
	for (INT i = 0; i < InURL.Options.Num; i++)
	{
		Options += "?";
		Options += InURL.Options[i];
	}
	const INT ActorsBefore = Actors.Num;
	APlayerController* Controller = Cast<APlayerController>(GameInfoLink->Login(Game, InURL.Portal, Options, Error));
	if (!Controller)
		return nullptr;

	// The online identity. The XUID goes into a client command, so only
	// a plain identity is taken: any other text is dropped and the guest
	// question is not asked.
	Controller->GamerTag = FString(InURL.GetOption("XGAMERTAG=", ""));
	if (Controller->GamerTag.Len())
	{
		for (TCHAR* C = Controller->GamerTag.Data; C && *C; C++)
			if (*C == '_')
				*C = ' ';
		const TCHAR* Xuid = InURL.GetOption("XUID=", "");
		const bool PlainXuid = IsPlainXuid(Xuid);
		Controller->XUID = FString(PlainXuid ? Xuid : "");
		Controller->Skill = DecimalValue(InURL.GetOption("SKILL=", ""));
		FString Reply;
		if (PlainXuid)
		{
			FString Command("XLIVE IS_GUEST ");
			Command += Xuid;
			ClientLink->Exec(*Command, Reply);
		}
		if (Reply.Len() && StrCompareNoCase(*Reply, "TRUE") == 0)
			Controller->PlayerControllerFlags |= APlayerController::bIsGuest;
		else
			Controller->PlayerControllerFlags &= ~APlayerController::bIsGuest;
	}
	const bool NewActors = Actors.Num != ActorsBefore;

	Controller->SetPlayer(Player);
	Controller->Role = RoleAuthority;
	Controller->RemoteRole = InRemoteRole;
	Controller->ShowFlags = PlayerShowFlags;
	Controller->RendMap = StartRendMap;
	GameInfoLink->PostLogin(Game, Controller);

	// The pawn is an actor; the pawn classes come later.
	AActor* Pawn = reinterpret_cast<AActor*>(Controller->Pawn);
	if (Pawn)
	{
		Controller->SendEvent(FName("TravelPreAccept"), nullptr);
		Pawn->SendEvent(FName("TravelPreAccept"), nullptr);
		const TCHAR* Travel = "";
		if (NewActors)
		{
			// The player's own entry, even an empty one; only a player
			// without an entry takes the first one in a standalone game.
			const TCHAR* Name = InURL.GetOption("NAME=", *FURL::Defaults.Name);
			const TCHAR* Own = nullptr;
			for (INT i = 0; i < TravelData.Pairs.Num && !Own; i++)
				if (StrCompareNoCase(*TravelData.Pairs[i].Key, Name) == 0)
					Own = *TravelData.Pairs[i].Value;
			if (Own)
				Travel = Own;
			else if (Info->NetMode == ALevelInfo::NM_Standalone && TravelData.Pairs.Num > 0)
				Travel = *TravelData.Pairs[0].Value;
		}
		TArray<FTravelItem*> Items;
		if (Travel && *Travel)
			ParseTravelItems(this, Pawn, PackageMap, Travel, Items);
		for (INT i = 0; i < Items.Num; i++)
			for (INT l = 0; l < Items[i]->Lines.Num; l++)
				ApplyTravelLine(Items, Items[i]->Actor, *Items[i]->Lines[l]);
		for (INT i = Items.Num - 1; i >= 0; i--)
			Items[i]->Actor->SendEvent(FName("TravelPreAccept"), nullptr);
		GameInfoLink->AcceptInventory(Game, Pawn, NewActors);
		for (INT i = Items.Num - 1; i >= 0; i--)
			Items[i]->Actor->SendEvent(FName("TravelPostAccept"), nullptr);
		Controller->SendEvent(FName("TravelPostAccept"), nullptr);
		for (INT i = 0; i < Items.Num; i++)
			EngineDelete(Items[i]);
	}
	Controller->SendEvent(FName("PlayerGiven"), nullptr);
	return Controller;
}
