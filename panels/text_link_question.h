// What linking text boxes asks and tells the user (through the document dialogs, so that
// tests can answer in the user's place).
#pragma once

#include "canvas/text_chains.h"

class QWidget;

// Asks, before a chain's text flows into a box that holds text of its own, whether to join
// the two texts ("Join the Texts") or leave the box alone ("Don't Link").
JoinTextQuestion askToJoinTextIn(QWidget *parent);
// Tells why a link was refused; nothing for a link made or declined.
void reportLinkOutcome(QWidget *parent, const LinkOutcome &outcome);
