#include "Application.h"
#include "frmMainFrm.h"

int main() {
    Application.Initialize();
    Application.CreateForm(MainFrm);
    Application.Run();
    return 0;
}
