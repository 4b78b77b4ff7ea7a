// A named receiver of messages.
#include "toolkit/app/BHandler.h"

// Holds a name, with null stored as empty, and forwards messages along the chain of next handlers.
BHandler::BHandler(const char* name) : fName(name ? name : "") {}

BHandler::~BHandler() = default;

void BHandler::MessageReceived(BMessage* message) {
  if (fNextHandler) fNextHandler->MessageReceived(message);
}

void BHandler::SetName(const char* name) { fName = name ? name : ""; }
