#pragma once

// The script parts of the message classes of "Engine" beyond their member
// lists: the natives of the message manager and of the message, declared
// in the order of their native tables so that each binds by name. The
// engine's script parts must be in memory. False when a declaration does
// not declare.
bool AddMessageScript();
