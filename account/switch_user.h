#pragma once

// Forgets the signed-in user and starts the login scene afresh: every stored setting and every
// kept password deleted, the social network logged out, the long-lived controllers destroyed,
// the shared state reset, the room and chat connections closed. Runs inside the App's frame or
// scope.
void forgetSignedInUser();
