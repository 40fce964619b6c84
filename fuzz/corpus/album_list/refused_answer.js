//#DWR-INSERT
//#DWR-REPLY
dwr.engine._remoteHandleException('530377','0',{javaClassName:"java.lang.SecurityException",message:"no permission"});
