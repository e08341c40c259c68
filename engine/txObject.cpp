/*
 * Empty defaults, so subclasses override only the hooks they need.
 */
#include "txObject.h"

void txObject::Init() {}

void txObject::Frame() {}

void txObject::PostFrame() {}

void txObject::Spare() {}
