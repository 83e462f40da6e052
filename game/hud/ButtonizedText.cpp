// The markup of texts with buttons turned into buttonized text: the
// bindings' icon and action tokens, the two word tables and the forced
// line breaks, and the script's native that converts a copy.
#include "core/config/Localize.h"
#include "core/script/Script.h"
#include "engine/pawn/Controllers.h"
#include "game/hud/HudPackage.h"
#include "game/hud/WargameHUD.h"

#include <string>

namespace
{
	constexpr char GlyphLead = 27;
	constexpr const char* NewLineToken = "%newline%";

	// The first occurrence of Token replaced by With, the result held to
	// the text limit; false when Token does not occur (an empty token
	// never does).
	bool ReplaceFirst(std::string& Text, const std::string& Token, const std::string& With)
	{
		if (Token.empty())
			return false;
		const size_t At = Text.find(Token);
		if (At == std::string::npos)
			return false;
		Text.replace(At, Token.size(), With);
		if (Text.size() > (size_t)AWargameHUD::ButtonizedTextLimit)
			Text.resize(AWargameHUD::ButtonizedTextLimit);
		return true;
	}

	// A word's glyph: the lead byte and the low byte of Glyph; a code
	// byte of 0 leaves the lead byte alone.
	std::string GlyphCode(INT Glyph)
	{
		std::string Code(1, GlyphLead);
		if ((char)(Glyph & 0xFF) != 0)
			Code += (char)(Glyph & 0xFF);
		return Code;
	}

	// One word table's loop: the first entry in table order whose word
	// occurs has its first occurrence replaced, and the scan starts again
	// from the first entry, until no word occurs or the limit is reached.
	void ReplaceWords(std::string& Text, const TArray<FGlyphWord>& Words, bool GlyphsOnly)
	{
		for (INT Count = 0; Count < AWargameHUD::ButtonizedReplacementLimit; Count++)
		{
			bool Replaced = false;
			for (INT i = 0; i < Words.Num && !Replaced; i++)
			{
				const FGlyphWord& Entry = Words[i];
				const bool AsGlyph = GlyphsOnly || (Entry.WordFlags & 1);
				Replaced = ReplaceFirst(Text, *Entry.Word, AsGlyph ? GlyphCode(Entry.Glyph) : std::string(*Entry.Replacement));
			}
			if (!Replaced)
				return;
		}
	}

	// Each "%newline%" becomes a bar; the spaces after it are dropped and
	// the glyph codes among them kept, up to the first other character.
	void ReplaceNewLines(std::string& Text)
	{
		const size_t TokenLength = strlen(NewLineToken);
		for (size_t At = Text.find(NewLineToken); At != std::string::npos; At = Text.find(NewLineToken))
		{
			std::string Out = Text.substr(0, At) + "|";
			size_t i = At + TokenLength;
			while (i < Text.size())
			{
				if (Text[i] == ' ')
					i++;
				else if (Text[i] == GlyphLead)
				{
					const size_t Code = std::min<size_t>(2, Text.size() - i);
					Out.append(Text, i, Code);
					i += Code;
				}
				else
					break;
			}
			Out.append(Text, i, std::string::npos);
			Text = std::move(Out);
		}
	}

	// One token pass over the owner's bindings, in their order: for each
	// binding whose Needed field is set, every occurrence of Prefix + its
	// action's name, first first, goes to Replace (the text, the token, its
	// place, the binding), within the replacement limit.
	template<class FReplace>
	void ReplaceBindingTokens(APlayerController* Player, FString& Text, const TCHAR* Prefix, FString FActionBinding::*Needed, FReplace&& Replace)
	{
		if (!Player)
			return;
		std::string Out = *Text;
		INT Count = 0;
		for (INT i = 0; i < Player->ActionBindings.Num; i++)
		{
			const FActionBinding& Binding = Player->ActionBindings[i];
			if ((Binding.*Needed).Len() == 0)
				continue;
			const std::string Token = std::string(Prefix) + *Binding.ActionName;
			for (size_t At = Out.find(Token); At != std::string::npos && Count < AWargameHUD::ButtonizedReplacementLimit;
				 At = Out.find(Token), Count++)
				Replace(Out, Token, At, Binding);
		}
		Text = Out.c_str();
	}
} // namespace

void AWargameHUD::ReplaceIconTokens(FString& Text, const TCHAR* Prefix)
{
	ReplaceBindingTokens(PlayerOwner, Text, Prefix, &FActionBinding::IconText,
		[](std::string& Out, const std::string& Token, size_t, const FActionBinding& Binding) { ReplaceFirst(Out, Token, *Binding.IconText); });
}

void AWargameHUD::ReplaceActionTokens(FString& Text, const TCHAR* Prefix)
{
	ReplaceBindingTokens(PlayerOwner, Text, Prefix, &FActionBinding::ButtonKey,
		[](std::string& Out, const std::string& Token, size_t At, const FActionBinding& Binding) {
			// Looked up anew for each occurrence; a key the localisation
			// lacks gives its missing-key text.
			std::string Name = Localize("Training_PSP", *Binding.ButtonKey, "TrainingButtons");
			if (At == 0 && !Name.empty() && Name[0] >= 'a' && Name[0] <= 'z')
				Name[0] = (char)(Name[0] - 'a' + 'A');
			ReplaceFirst(Out, Token, Name);
		});
}

FString& AWargameHUD::ConvertToButtonizedMessage(FString& Text)
{
	if (Text.Len() == 0)
		return Text;
	ReplaceIconTokens(Text, "%icon");
	ReplaceActionTokens(Text, "%action");
	std::string Out = *Text;
	ReplaceWords(Out, GlyphWords, false);
	ReplaceWords(Out, IconWords, true);
	ReplaceNewLines(Out);
	Text = Out.c_str();
	return Text;
}

// ConvertToButtonizedMessage (string Msg): the converted copy; Msg stays.
DWORD ExecConvertToButtonizedMessage(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexHUDNames();
	FString Text;
	ReadStringParm(Stack, Text);
	Stack.SkipEndOfParms();
	if (AWargameHUD* HUD = Cast<AWargameHUD>(Context))
		HUD->ConvertToButtonizedMessage(Text);
	SetStringResult(Result, *Text);
	return NR_Written;
}
