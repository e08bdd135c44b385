# A batch file of the remote file operation: copies between LocFile and RemFile.
case "$Call" in
R) cp -- "$RemFile" "$LocFile" ;;
W) cp -- "$LocFile" "$RemFile" ;;
E) rm -- "$RemFile" ;;
esac
