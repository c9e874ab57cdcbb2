@echo off
rem Double-click this file to run celdemo: the program writes in this
rem window, which then waits for a key, so that what it wrote can be read
rem before the window closes. The exit status is the program's.
setlocal
"%~dp0celdemo.exe"
set celdemo_status=%errorlevel%
echo.
pause
exit /b %celdemo_status%
