#include "ThePellandorIdentity.h"
#include "forms/Application.h"
#include "frmMainFrm.h"

int main() {
    Application.Initialize(ThePellandorIdentity);
    Application.CreateForm(MainFrm);
    Application.Run();
    return 0;
}
