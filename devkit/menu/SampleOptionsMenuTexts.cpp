// The options pages' texts of the sample disc (English). The controller
// legend's "hold" and "tap" follow their action directly, so they carry
// their own separator.
#include "devkit/menu/SampleMenus.h"
#include "core/config/ConfigCache.h"

// Fills the cache with the words of the options hub and its audio, controller and game pages. One
// local table holds a section, key and text per row, and WriteSampleMenuTextRows stores them in
// table order under its own fixed file name.
void WriteSampleOptionsMenuTexts(FConfigCache& Cache)
{
	// The section is part of a text's address: "TITLE" appears four times, once per section, and
	// the rows stay apart only through their first column. A key repeated within one section would
	// be set twice. Equal words under different keys are fine, as with STRAFE_TOGGLE and
	// STRAFE_LEFT_OR_RIGHT. The separator in HOLD turns "Reload" into "Reload: hold".
	const FSampleMenuText Rows[] = {
		{"MenuOptions", "TITLE", "Options"},
		{"MenuOptions", "AUDIO", "Audio"},
		{"MenuOptions", "CONTROLLER", "Controller"},
		{"MenuOptions", "GAME", "Game"},
		{"MenuOptionsAudio", "TITLE", "Audio"},
		{"MenuOptionsAudio", "MUSICVOLUME", "Music"},
		{"MenuOptionsAudio", "DIALOGVOLUME", "Dialog"},
		{"MenuOptionsAudio", "EFFECTSVOLUME", "Effects"},
		{"MenuOptionsController", "TITLE", "Controller"},
		{"MenuOptionsController", "TYPE", "Type"},
		{"MenuOptionsController", "INVERT_AIM", "Invert aim"},
		{"MenuOptionsController", "AIMING_HELP", "Aiming help"},
		{"MenuOptionsController", "TYPE_A", "A"},
		{"MenuOptionsController", "TYPE_B", "B"},
		{"MenuOptionsController", "TYPE_C", "C"},
		{"MenuOptionsController", "TYPE_D", "D"},
		{"MenuOptionsController", "HOLD", ": hold"},
		{"MenuOptionsController", "TAP", ": tap"},
		{"MenuOptionsController", "STRAFE_TOGGLE", "Strafe"},
		{"MenuOptionsController", "FREE_LOOK", "Free look"},
		{"MenuOptionsController", "ZOOM_AIM", "Zoom"},
		{"MenuOptionsController", "CANCEL_COMMAND", "Cancel order"},
		{"MenuOptionsController", "FALL_OUT", "Fall out"},
		{"MenuOptionsController", "FALL_IN", "Fall in"},
		{"MenuOptionsController", "FALL_IN_OR_OUT", "Fall in/out"},
		{"MenuOptionsController", "RELOAD", "Reload"},
		{"MenuOptionsController", "SWAP_WEAPONS", "Swap weapons"},
		{"MenuOptionsController", "STANCE_OR_ACTION", "Stance/action"},
		{"MenuOptionsController", "MOVE_FORWARD_OR_BACK", "Move"},
		{"MenuOptionsController", "LOOK_LEFT_OR_RIGHT", "Look"},
		{"MenuOptionsController", "STRAFE_LEFT_OR_RIGHT", "Strafe"},
		{"MenuOptionsController", "LOOK_LEFT", "Look left"},
		{"MenuOptionsController", "LOOK_RIGHT", "Look right"},
		{"MenuOptionsController", "SHOOT_MELEE", "Shoot/melee"},
		{"MenuOptionsController", "COMMAND_RING", "Orders"},
		{"MenuOptionsController", "TOSS_GRENADE", "Grenade"},
		{"MenuOptionsController", "PAUSE", "Pause"},
		{"MenuOptionsController", "TACTICAL_VIEW", "Map"},
		{"MenuOptionsGame", "TITLE", "Game"},
		{"MenuOptionsGame", "CROSSHAIR", "Crosshair"},
		{"MenuOptionsGame", "TRAINING", "Training"},
		{"MenuOptionsGame", "HINTS", "Hints"},
		{"MenuOptionsGame", "SUBTITLES", "Subtitles"},
		{"MenuOptionsGame", "SUPPRESSIONICONS", "Suppression icons"},
		{"MenuOptionsGame", "ALLYNAMES", "Ally names"},
	};
	// The count follows the table, 45 rows here. The division works only while Rows is a true
	// array in this scope; on a pointer it would give a wrong count.
	WriteSampleMenuTextRows(Cache, Rows, (INT)(sizeof(Rows) / sizeof(Rows[0])));
}
