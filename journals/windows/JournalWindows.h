#pragma once

class WindowRegistry;

// Adds the supplier and client withholding journals to a registry: "TFrmsaisie" and "TFrmsaisieclient".
void registerJournalWindows(WindowRegistry &registry);
