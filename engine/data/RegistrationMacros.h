#pragma once
// Unique names for the static registration objects of TOKIS_COMPONENT and TOKIS_ASSET.

#define TOKIS_REGISTRATION_CONCAT2(a, b) a##b
#define TOKIS_REGISTRATION_CONCAT(a, b) TOKIS_REGISTRATION_CONCAT2(a, b)
